#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>

#include "tests/host/AudioFixtures.h"
#include "tests/host/RunVelmora.h"

namespace host_tests {
namespace {

namespace fs = std::filesystem;

constexpr long long kFrames = 96000;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A file cut short, or one whose header promises more than it holds: each of these is a
// partial input, and the reader must say so.
struct PartialInput {
    const char* name;
    const char* file;
    int format;
    // Turns the complete file's bytes into the damaged ones.
    std::string (*damage)(const std::string& bytes);
    long long promised = kFrames;  // what the damaged file's header says
};

std::string firstHalf(const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); }

// The "data" chunk's size field of a canonical 44-byte WAV header, doubled.
std::string wavHeaderPromisesDouble(const std::string& bytes) {
    std::string out = bytes;
    std::uint32_t size = 0;
    for (int i = 3; i >= 0; --i) size = (size << 8) | static_cast<unsigned char>(out[40 + i]);
    size *= 2;
    for (int i = 0; i < 4; ++i) out[40 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    return out;
}

const PartialInput kPartialInputs[] = {
    {"WavCutInHalf", "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, firstHalf},
    {"FlacCutInHalf", "in.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, firstHalf},
    {"AiffCutInHalf", "in.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, firstHalf},
    {"FloatWavCutInHalf", "in.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, firstHalf},
    {"WavHeaderPromisesTwiceItsData", "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, wavHeaderPromisesDouble, 2 * kFrames},
};

class PartialInputIsRefused : public testing::TestWithParam<PartialInput> {};

// Nothing is written from part of an input: the message gives the frames promised and read,
// the status is 1, and neither the output nor a temporary file of it is left.
TEST_P(PartialInputIsRefused, NamesTheFramesReadAndWritesNothing) {
    const PartialInput& c = GetParam();
    TempDir dir;
    writeAudio(dir / "whole", noise(1, 48000, kFrames, c.format));
    writeBytes(dir / c.file, c.damage(readBytes(dir / "whole")));
    fs::remove(dir / "whole");

    const RunResult r = runVelmora({"process", dir / c.file, dir / "out.wav", "--quiet"});

    EXPECT_EQ(r.exitCode, 1) << r.err;
    const std::regex said((dir / c.file).string() + R"(: truncated: (\d+) of )" + std::to_string(c.promised) +
                          " frames read");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.err, m, said)) << r.err;
    EXPECT_LE(std::stoll(m[1]), kFrames);
    EXPECT_GT(std::stoll(m[1]), 0);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{c.file}) << "nothing but the input is left";
}

INSTANTIATE_TEST_SUITE_P(Inputs, PartialInputIsRefused, testing::ValuesIn(kPartialInputs),
                         [](const auto& info) { return std::string(info.param.name); });

// The exact count where the container says it: a 16-bit mono WAV of 44 header bytes cut to
// 1044 bytes holds 500 frames.
TEST(PartialInput, AWavsCountIsExact) {
    TempDir dir;
    writeAudio(dir / "whole.wav", noise(1, 48000, 4000, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    writeBytes(dir / "in.wav", readBytes(dir / "whole.wav").substr(0, 1044));
    const RunResult r = runVelmora({"process", dir / "in.wav", dir / "out.wav", "--quiet"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(contains(r.err, (dir / "in.wav").string() + ": truncated: 500 of 4000 frames read")) << r.err;
}

// In a batch the partial input is one of the failed inputs; the others are written.
TEST(PartialInput, ABatchListsItAmongTheFailedInputsAndWritesTheOthers) {
    TempDir dir;
    writeAudio(dir / "good.wav", noise(2, 44100, 3000, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    writeAudio(dir / "whole.flac", noise(1, 48000, kFrames, SF_FORMAT_FLAC | SF_FORMAT_PCM_16));
    writeBytes(dir / "cut.flac", firstHalf(readBytes(dir / "whole.flac")));

    const RunResult r =
        runVelmora({"process", dir / "good.wav", dir / "cut.flac", "--out-dir", dir / "out", "-j", "2", "--quiet"});

    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_TRUE(contains(r.err, (dir / "cut.flac").string() + ": truncated: ")) << r.err;
    const std::string failedList = r.err.substr(std::min(r.err.size(), r.err.find("files failed")));
    EXPECT_TRUE(contains(failedList, (dir / "cut.flac").string())) << r.err;
    EXPECT_FALSE(contains(failedList, (dir / "good.wav").string())) << r.err;
    EXPECT_TRUE(fs::exists(dir / "out" / "good.wav"));
    EXPECT_FALSE(fs::exists(dir / "out" / "cut.flac"));
}

// A whole file and a file whose header leaves its size open (as a streaming writer does) are
// read to their end without complaint.
TEST(PartialInput, AWholeFileAndAnOpenEndedWavAreNotPartial) {
    TempDir dir;
    writeAudio(dir / "whole.wav", noise(1, 48000, 4000, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    std::string open = readBytes(dir / "whole.wav");
    for (int i = 40; i < 44; ++i) open[static_cast<size_t>(i)] = '\xFF';
    writeBytes(dir / "open.wav", open);
    for (const char* name : {"whole.wav", "open.wav"}) {
        const RunResult r = runVelmora({"process", dir / name, dir / (std::string("out-") + name), "--quiet"});
        EXPECT_EQ(r.exitCode, 0) << name << r.err;
        EXPECT_EQ(readAudio(dir / (std::string("out-") + name)).frames(), 4000) << name;
    }
}

}  // namespace
}  // namespace host_tests
