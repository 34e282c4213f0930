// lv2apply (a host that offers no features and runs one frame per call) against the velmora
// command line on the same file with the same settings.
#include <gtest/gtest.h>
#include <sndfile.hh>

#include <cmath>

#include "client/DemoSignal.h"
#include "tests/lv2/Tools.h"

namespace {

struct Setting {
    const char* symbol;  // the LV2 port
    const char* value;
    const char* velmora;  // the same for `velmora process --set`
};

struct Case {
    const char* why;
    std::vector<Setting> settings;
};

const Case kCases[] = {
    {"defaults", {}},
    {"MID with heavy compression", {{"mode", "1", "MODE=MID"}, {"comp", "7", "COMP=7"}}},
    {"STRESSOR, outer bands, levels and mix",
     {{"cartridge", "1", "CARTRIDGE=STRESSOR"},
      {"low_freq", "3", "LOW FREQ=120 Hz"},
      {"high_freq", "0", "HIGH FREQ=7 kHz"},
      {"level", "-3.5", "LEVEL=-3.5"},
      {"level_in", "6", "LEVEL IN=6"},
      {"dry", "2.5", "DRY=2.5"},
      {"wet", "9", "WET=9"}}},
    {"POWER off passes the input", {{"power", "0", "POWER=Off"}}},
};

std::vector<float> readSamples(const std::filesystem::path& path, int& channels) {
    SndfileHandle f(path.string());
    channels = f.channels();
    std::vector<float> v(static_cast<size_t>(f.frames() * f.channels()));
    f.readf(v.data(), f.frames());
    return v;
}

void writeInput(const std::filesystem::path& path, int channels) {
    const velmora::client::DemoSignal s = velmora::client::makeDemoSignal(48000.0, 1.5);
    std::vector<float> interleaved;
    for (size_t i = 0; i < s.left.size(); ++i) {
        interleaved.push_back(s.left[i]);
        if (channels == 2) interleaved.push_back(s.right[i]);
    }
    SndfileHandle f(path.string(), SFM_WRITE, SF_FORMAT_WAV | SF_FORMAT_FLOAT, channels, 48000);
    f.writef(interleaved.data(), static_cast<sf_count_t>(s.left.size()));
}

class Lv2Apply : public ::testing::TestWithParam<int> {
  protected:
    // Runs both on `in` and returns {lv2apply, velmora} samples.
    std::pair<std::vector<float>, std::vector<float>> both(const Case& c, const std::string& block) {
        const int channels = GetParam();
        const auto in = dir / "in.wav", viaLv2 = dir / "lv2.wav", viaHost = dir / "host.wav";
        writeInput(in, channels);
        std::vector<std::string> lv2{"lv2apply", "-i", in, "-o", viaLv2};
        std::vector<std::string> host{VELMORA_EXECUTABLE, "process", in, viaHost, "--quiet", "--block", block};
        for (const Setting& s : c.settings) {
            lv2.insert(lv2.end(), {"-c", s.symbol, s.value});
            host.insert(host.end(), {"--set", s.velmora});
        }
        lv2.push_back(channels == 2 ? lv2test::kStereo : lv2test::kMono);
        const auto a = lv2test::run(lv2, {path.env()}, 120);
        EXPECT_EQ(a.exitCode, 0) << a.err;
        const auto b = lv2test::run(host, {}, 120);
        EXPECT_EQ(b.exitCode, 0) << b.err;
        int ca = 0, cb = 0;
        auto x = readSamples(viaLv2, ca);
        auto y = readSamples(viaHost, cb);
        EXPECT_EQ(ca, channels);
        EXPECT_EQ(cb, channels);
        return {x, y};
    }
    lv2test::TempDir dir;
    lv2test::Lv2Path path;
};

}  // namespace

// lv2apply renders one frame per call, so the command line renders one frame per call too.
TEST_P(Lv2Apply, SameSamplesAsTheCommandLineFrameByFrame) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const auto [lv2, host] = both(c, "1");
        ASSERT_EQ(lv2.size(), host.size());
        ASSERT_EQ(lv2.size(), 72000u * GetParam());
        size_t differing = 0;
        for (size_t i = 0; i < lv2.size(); ++i) differing += lv2[i] != host[i];
        EXPECT_EQ(differing, 0u);
    }
}

// In blocks of 512 the engine rounds a few samples differently; the audio is the same.
TEST_P(Lv2Apply, WithinRoundingOfTheCommandLineInBlocks) {
    const auto [lv2, host] = both(kCases[2], "512");
    ASSERT_EQ(lv2.size(), host.size());
    float worst = 0;
    for (size_t i = 0; i < lv2.size(); ++i) worst = std::max(worst, std::fabs(lv2[i] - host[i]));
    EXPECT_LT(worst, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Channels, Lv2Apply, ::testing::Values(1, 2),
                         [](const auto& info) { return info.param == 1 ? "Mono" : "Stereo"; });
