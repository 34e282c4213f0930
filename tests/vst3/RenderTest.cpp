// Output through the VST3 module against `velmora process` on the same file with the same
// settings and block size: the same samples, bit for bit.
#include <gtest/gtest.h>
#include <sndfile.hh>

#include "tests/support/Process.h"
#include "tests/vst3/Fixture.h"

namespace vst3test {
namespace {

struct Setting {
    const char* name;
    const char* value;
};

struct Case {
    const char* why;
    const char* preset;  // or null
    std::vector<Setting> settings;
};

const Case kCases[] = {
    {"defaults", nullptr, {}},
    {"a preset with values changed",
     "Mid Crush",
     {{"COMP", "7"}, {"CARTRIDGE", "STRESSOR"}, {"HIGH FREQ", "9 kHz"}, {"LEVEL", "-3.5"}, {"WET", "9"}}},
};

constexpr double kSeconds = 0.6;

void writeWav(const std::filesystem::path& path, const Planar& p) {
    std::vector<float> interleaved;
    for (size_t i = 0; i < p[0].size(); ++i)
        for (const auto& channel : p) interleaved.push_back(channel[i]);
    SndfileHandle f(path.string(), SFM_WRITE, SF_FORMAT_WAV | SF_FORMAT_FLOAT, static_cast<int>(p.size()), 48000);
    f.writef(interleaved.data(), static_cast<sf_count_t>(p[0].size()));
}

Planar readWav(const std::filesystem::path& path) {
    SndfileHandle f(path.string());
    std::vector<float> v(static_cast<size_t>(f.frames() * f.channels()));
    f.readf(v.data(), f.frames());
    Planar p(static_cast<size_t>(f.channels()), std::vector<float>(static_cast<size_t>(f.frames())));
    for (size_t i = 0; i < p[0].size(); ++i)
        for (size_t c = 0; c < p.size(); ++c) p[c][i] = v[i * p.size() + c];
    return p;
}

Planar viaVelmora(const Case& c, const Planar& input, int block) {
    test_support::TempDir dir;
    writeWav(dir / "in.wav", input);
    std::vector<std::string> argv{VELMORA_EXECUTABLE, "process", dir / "in.wav", dir / "out.wav",      "--quiet",
                                  "--bits",           "float",   "--block",      std::to_string(block)};
    if (c.preset) argv.insert(argv.end(), {"--preset", c.preset});
    for (const Setting& s : c.settings) argv.insert(argv.end(), {"--set", std::string(s.name) + "=" + s.value});
    const test_support::RunResult r = test_support::run(argv);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return readWav(dir / "out.wav");
}

Planar viaVst3(const Case& c, const Planar& input, int block) {
    HostedEffect effect(builtModule());
    EXPECT_TRUE(effect.start(static_cast<int>(input.size()), 48000, block));
    vst3_abi::IEditController* ctl = effect.controller();
    ParamChanges changes;
    if (c.preset) changes.add(velmora::vst3::kProgramId, 0, valueOf(ctl, velmora::vst3::kProgramId, c.preset));
    for (const Setting& s : c.settings) {
        const vst3_abi::ParamID id = parameterId(ctl, s.name);
        changes.add(id, 0, valueOf(ctl, id, s.value));
    }
    return render(effect, input, block, &changes);
}

using Param = std::tuple<int, int>;  // channels, block

class Vst3Render : public ::testing::TestWithParam<Param> {};

TEST_P(Vst3Render, EqualsVelmoraProcessBitForBit) {
    const auto [channels, block] = GetParam();
    const Planar input = demoInput(channels, kSeconds);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const Planar expected = viaVelmora(c, input, block);
        const Planar got = viaVst3(c, input, block);
        ASSERT_EQ(expected.size(), static_cast<size_t>(channels));
        EXPECT_TRUE(sameBits(expected, got));
        EXPECT_FALSE(sameBits(input, got)) << "the effect did nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(Blocks, Vst3Render,
                         ::testing::Combine(::testing::Values(1, 2), ::testing::Values(16, 512, 37, 1000)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == 1 ? "Mono" : "Stereo") + "Block" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace vst3test
