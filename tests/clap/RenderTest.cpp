// Output through Velmora.clap against `velmora process` on the same file with the same settings
// and block size: the same samples, bit for bit.
#include <gtest/gtest.h>
#include <sndfile.hh>

#include "clap/ParameterIds.h"
#include "tests/clap/Host.h"
#include "tests/support/Process.h"

namespace clap_tests {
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

// The values as the panel shows them, units and value names included.
const Case kCases[] = {
    {"defaults", nullptr, {}},
    {"a preset with values changed",
     "Mid Crush",
     {{"COMP", "7"}, {"CARTRIDGE", "STRESSOR"}, {"HIGH FREQ", "9 kHz"}, {"LEVEL", "-3.5 dB"}, {"WET", "9"}}},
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
    for (const Setting& s : c.settings) {
        std::string value = s.value;
        if (value.ends_with(" dB")) value.resize(value.size() - 3);  // the command takes the number
        argv.insert(argv.end(), {"--set", std::string(s.name) + "=" + value});
    }
    const test_support::RunResult r = test_support::run(argv);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return readWav(dir / "out.wav");
}

Planar viaClap(const Case& c, const Planar& input, int block) {
    Instance instance;
    EXPECT_TRUE(instance.start(static_cast<int>(input.size()), 48000, static_cast<uint32_t>(block)));
    InputEvents events;
    if (c.preset) events.value(0, velmora::clap::kProgramId, instance.valueOf(velmora::clap::kProgramId, c.preset));
    for (const Setting& s : c.settings) {
        const clap_id id = instance.parameterId(s.name);
        events.value(0, id, instance.valueOf(id, s.value));
    }
    return render(instance, input, static_cast<uint32_t>(block), &events);
}

using Param = std::tuple<int, int>;  // channels, block

class ClapRender : public ::testing::TestWithParam<Param> {};

TEST_P(ClapRender, EqualsVelmoraProcessBitForBit) {
    const auto [channels, block] = GetParam();
    const Planar input = demoInput(channels, kSeconds);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const Planar expected = viaVelmora(c, input, block);
        const Planar got = viaClap(c, input, block);
        ASSERT_EQ(expected.size(), static_cast<size_t>(channels));
        EXPECT_TRUE(sameBits(expected, got));
        EXPECT_FALSE(sameBits(input, got)) << "the effect did nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(Blocks, ClapRender,
                         ::testing::Combine(::testing::Values(1, 2), ::testing::Values(16, 512, 37, 1000)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == 1 ? "Mono" : "Stereo") + "Block" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace clap_tests
