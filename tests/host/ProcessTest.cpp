/*
 * Drives `velmora process` on generated audio and checks the exit code, the messages and the files
 * it leaves. Most tests follow one path: noise() makes samples, writeAudio() stores them in a
 * TempDir, runVelmora() renders them and readAudio() loads the result for comparison. The first
 * groups cover the shape and format of the output, the next ones the effect of settings and of
 * bypass, and the last ones refused inputs and samples that are not finite. The refusal tests also
 * require that the folder is the same afterwards as before.
 */
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <cmath>
#include <functional>

#include "tests/host/AudioFixtures.h"
#include "tests/host/RunVelmora.h"

namespace host_tests {
namespace {

struct FileCase {
    const char* name;
    // The extension matters: the output reuses this name behind "out-", and the extension decides
    // the output's format.
    const char* file;
    int format;
    int channels;
    int sampleRate;
    long long frames;
};

class ProcessKeepsShape : public testing::TestWithParam<FileCase> {};

TEST_P(ProcessKeepsShape, OutputHasTheInputsFramesChannelsAndRate) {
    const FileCase& c = GetParam();
    TempDir dir;
    writeAudio(dir / c.file, noise(c.channels, c.sampleRate, c.frames, c.format));
    const std::string out = dir / (std::string("out-") + c.file);

    const RunResult r = runVelmora({"process", dir / c.file, out, "--quiet"});

    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Audio result = readAudio(out);
    // The count must match exactly for the lossy formats too, although their codecs work in blocks
    // of many frames.
    EXPECT_EQ(result.frames(), c.frames);
    EXPECT_EQ(result.channels, c.channels);
    EXPECT_EQ(result.sampleRate, c.sampleRate);
    // The mask keeps the container type and drops the sample encoding, so a changed sample size
    // would pass here. OutputFormat compares the full word.
    EXPECT_EQ(result.format & SF_FORMAT_TYPEMASK, c.format & SF_FORMAT_TYPEMASK);
}

// Several lengths are chosen to be awkward: 513 and 2049 are one above a power of two, and one
// file has a single frame. Output rounded up or down to whole blocks would have the wrong length.
INSTANTIATE_TEST_SUITE_P(
    Files, ProcessKeepsShape,
    testing::Values(FileCase{"WavMonoFloat", "in.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 44100, 1000},
                    FileCase{"WavStereo16", "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 22050, 513},
                    FileCase{"AiffStereo24", "in.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 2, 48000, 777},
                    FileCase{"FlacMono16", "in.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 96000, 2049},
                    FileCase{"FlacStereo24", "in.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 2, 8000, 1},
                    FileCase{"OggVorbisStereo", "in.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, 3000},
                    FileCase{"OpusMono", "in.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 1, 48000, 3000},
                    FileCase{"Mp3Stereo", "in.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2, 44100, 3000}),
    [](const auto& info) { return std::string(info.param.name); });

// The output's extension names its format; without one, --format or the input's format decides.
struct FormatCase {
    const char* name;
    int inputFormat;  // of in.wav, in.flac or in.ogg as its major format says
    const char* output;
    // Added after the fixed arguments. An empty list leaves the choice to the output's name and
    // the input's format.
    std::vector<std::string> options;
    int expected;  // the output's libsndfile format word
};

// Masking first lets a full word such as Ogg with Vorbis match the bare Ogg case. WAV falls under
// the default, as would any type not listed.
const char* inputNameFor(int format) {
    switch (format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_FLAC: return "in.flac";
    case SF_FORMAT_OGG: return "in.ogg";
    default: return "in.wav";
    }
}

class OutputFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(OutputFormat, IsTheOneItsNameOrFormatSays) {
    const FormatCase& c = GetParam();
    TempDir dir;
    const std::string input = dir / inputNameFor(c.inputFormat);
    // The rate is 48000 Hz because every format in the table accepts it. At 44100 Hz the Opus case
    // would be refused, as the OpusAt44Kilohertz row below shows.
    writeAudio(input, noise(2, 48000, 4000, c.inputFormat));
    std::vector<std::string> args{"process", input, dir / c.output, "--quiet"};
    args.insert(args.end(), c.options.begin(), c.options.end());

    const RunResult r = runVelmora(args);

    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Audio out = readAudio(dir / c.output);
    // The whole format word is compared, container and sample encoding together. A mismatch prints
    // in hex, the form in which libsndfile defines these constants.
    EXPECT_EQ(out.format, c.expected) << std::hex << out.format;
    EXPECT_EQ(out.frames(), 4000);
}

constexpr int kWav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
constexpr int kMp3 = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
constexpr int kVorbis = SF_FORMAT_OGG | SF_FORMAT_VORBIS;

// Without --bits the sample size follows the input where it can: 16-bit WAV gives 16-bit AIFF.
// Float has no place in FLAC and Vorbis has no sample size to pass on, so those two cases expect
// 24 bits. With no extension, --format decides, and without that the input's format is kept.
INSTANTIATE_TEST_SUITE_P(
    Names, OutputFormat,
    testing::Values(FormatCase{"Mp3FromWav", kWav16, "out.mp3", {}, kMp3},
                    FormatCase{"OggFromFlac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "out.ogg", {}, kVorbis},
                    FormatCase{"OpusFromWav", kWav16, "out.opus", {}, SF_FORMAT_OGG | SF_FORMAT_OPUS},
                    FormatCase{"AifKeepsTheSampleSize", kWav16, "out.aif", {}, SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
                    FormatCase{"UpperCaseFlacFromFloat",
                               SF_FORMAT_WAV | SF_FORMAT_FLOAT,
                               "OUT.FLAC",
                               {},
                               SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
                    FormatCase{"WavFromOgg", kVorbis, "out.wav", {}, SF_FORMAT_WAV | SF_FORMAT_PCM_24},
                    FormatCase{"FormatAgreeingWithTheName",
                               kWav16,
                               "out.flac",
                               {"--format", "flac", "--bits", "16"},
                               SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
                    FormatCase{"NoExtensionTakesFormat", kWav16, "out", {"--format", "mp3"}, kMp3},
                    FormatCase{"NoExtensionKeepsTheInputs", kVorbis, "out", {}, kVorbis}),
    [](const auto& info) { return std::string(info.param.name); });

// Expects the caller to have written in.wav into the folder already. Float output avoids rounding
// to integers, so tests can compare samples exactly or against a small limit.
Audio processFloat(const TempDir& dir, const std::string& outName, std::vector<std::string> options) {
    std::vector<std::string> args{"process", dir / "in.wav", dir / outName, "--bits", "float", "--quiet"};
    args.insert(args.end(), options.begin(), options.end());
    const RunResult r = runVelmora(args);
    // This must be EXPECT, since an ASSERT returns without a value and so compiles only in a
    // function returning void. After a failure the code carries on to read the output.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return readAudio(dir / outName);
}

struct SettingCase {
    const char* name;
    std::vector<std::string> options;
};

class SettingsChangeOutput : public testing::TestWithParam<SettingCase> {};

TEST_P(SettingsChangeOutput, DiffersFromTheDefaultOutput) {
    TempDir dir;
    writeAudio(dir / "in.wav", noise(2, 48000, 24000, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    const Audio plain = processFloat(dir, "plain.wav", {});
    const Audio changed = processFloat(dir, "changed.wav", GetParam().options);
    // Sizes are settled first, so the comparison below pairs samples of two equally long renders.
    ASSERT_EQ(changed.samples.size(), plain.samples.size());
    // The limit is about 33 steps of 16-bit audio (0.001 times 32768), far above float rounding,
    // so just a real change of sound passes.
    EXPECT_GT(largestDifference(plain, changed), 1e-3f);
}

// Each row spells a setting in a different way: preset by name or number, a value by its name, a
// value with its unit. A spelling that was accepted but had no effect would fail the test.
INSTANTIATE_TEST_SUITE_P(Options, SettingsChangeOutput,
                         testing::Values(SettingCase{"PresetByName", {"--preset", "Mid Crush"}},
                                         SettingCase{"PresetByNumber", {"--preset", "10"}},
                                         SettingCase{"ModeByValueName", {"--set", "MODE=MID"}},
                                         SettingCase{"CartridgeByValueName", {"--set", "CARTRIDGE=STRESSOR"}},
                                         SettingCase{"HighFreqByValueName", {"--set", "HIGH FREQ=13 kHz"}},
                                         SettingCase{"LevelInDecibels", {"--set", "LEVEL=-6 dB"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The parameter is the channel count, so bypass is checked for mono and stereo.
class BypassPassesInput : public testing::TestWithParam<int> {};

TEST_P(BypassPassesInput, OutputSamplesEqualInputSamples) {
    TempDir dir;
    const Audio in = noise(GetParam(), 44100, 5000, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    writeAudio(dir / "in.wav", in);
    // The preset is there to be ignored: any processing that leaked through would alter the
    // samples. A block of 17 does not divide 5000 frames (294 blocks make 4998), so the last block
    // holds just 2 frames and the short block is covered as well.
    const Audio out = processFloat(dir, "out.wav", {"--bypass", "--preset", "Total Squash", "--block", "17"});
    EXPECT_EQ(out.samples, in.samples);
}

INSTANTIATE_TEST_SUITE_P(Channels, BypassPassesInput, testing::Values(1, 2));

// A refused run: the input, as named in the arguments, and what makes it bad.
struct BadRun {
    const char* name;
    // Fills the folder before the run. It may do nothing, as for the missing file.
    std::function<void(const TempDir&)> prepare;
    std::vector<std::string> args;  // "@" prefixes a name inside the test folder
    const char* message;
};

// Gives plain 16-bit WAV files, so in a refusal row the channels, rate or length is the only
// unusual thing about the input.
void writeNoise(const TempDir& dir, const char* name, int channels, int rate, long long frames) {
    writeAudio(dir / name, noise(channels, rate, frames, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
}

// The first rows have a bad input file; from UnknownPreset on, the input is readable and the
// options, output name or state file is at fault. An unsupported extension is refused even when
// --format names a format that can be written, and a supported one must agree with --format.
const BadRun kBadRuns[] = {
    {"MissingFile", [](const TempDir&) {}, {"@missing.wav", "@out.wav"}, "missing.wav: no such file"},
    {"Folder",
     [](const TempDir& d) { std::filesystem::create_directory(d / "folder.wav"); },
     {"@folder.wav", "@out.wav"},
     "is a directory"},
    {"EmptyFile",
     [](const TempDir& d) { writeNoise(d, "empty.wav", 2, 44100, 0); },
     {"@empty.wav", "@out.wav"},
     "holds no audio"},
    {"TextNamedWav",
     [](const TempDir& d) { writeBytes(d / "notes.wav", "these are not samples\n"); },
     {"@notes.wav", "@out.wav"},
     "cannot be read as audio"},
    {"ThreeChannels",
     [](const TempDir& d) { writeNoise(d, "three.wav", 3, 44100, 100); },
     {"@three.wav", "@out.wav"},
     "has 3 channels"},
    {"FourKilohertz",
     [](const TempDir& d) { writeNoise(d, "slow.wav", 1, 4000, 100); },
     {"@slow.wav", "@out.wav"},
     "4000 Hz is outside"},
    {"OutputIsInput",
     [](const TempDir& d) { writeNoise(d, "in.wav", 2, 44100, 100); },
     {"@in.wav", "@in.wav"},
     "would overwrite the input"},
    {"UnknownPreset",
     [](const TempDir& d) { writeNoise(d, "in.wav", 2, 44100, 100); },
     {"@in.wav", "@out.wav", "--preset", "Nothing Like It"},
     "no preset"},
    {"UnknownValueName",
     [](const TempDir& d) { writeNoise(d, "in.wav", 2, 44100, 100); },
     {"@in.wav", "@out.wav", "--set", "MODE=SIDEWAYS"},
     "is not a value of MODE"},
    {"ExtensionNotWritten",
     [](const TempDir& d) { writeNoise(d, "in.wav", 2, 44100, 100); },
     {"@in.wav", "@out.mp4"},
     "out.mp4: velmora does not write .mp4 files"},
    {"ExtensionNotWrittenEvenWithFormat",
     [](const TempDir& d) { writeNoise(d, "in.wav", 2, 44100, 100); },
     {"@in.wav", "@out.m4a", "--format", "wav"},
     "does not write .m4a files"},
    {"FormatContradictsTheName",
     [](const TempDir& d) { writeNoise(d, "in.wav", 2, 44100, 100); },
     {"@in.wav", "@out.flac", "--format", "wav"},
     "the name says FLAC but --format says WAV"},
    {"UnknownFormat",
     [](const TempDir& d) { writeNoise(d, "in.wav", 2, 44100, 100); },
     {"@in.wav", "@out", "--format", "wma"},
     "unknown output format \"wma\""},
    {"BitsOfACompressedFormat",
     [](const TempDir& d) { writeNoise(d, "in.wav", 2, 44100, 100); },
     {"@in.wav", "@out.ogg", "--bits", "24"},
     "Ogg Vorbis has no sample size"},
    {"FloatFlac",
     [](const TempDir& d) { writeNoise(d, "in.wav", 2, 44100, 100); },
     {"@in.wav", "@out.flac", "--bits", "float"},
     "FLAC cannot hold --bits float (it holds 16, 24)"},
    {"Mp3At96Kilohertz",
     [](const TempDir& d) { writeNoise(d, "in.wav", 2, 96000, 100); },
     {"@in.wav", "@out.mp3"},
     "MP3 cannot hold 96000 Hz"},
    {"OpusAt44Kilohertz",
     [](const TempDir& d) { writeNoise(d, "in.wav", 1, 44100, 100); },
     {"@in.wav", "@out.opus"},
     "Opus cannot hold 44100 Hz"},
    {"BrokenStateFile",
     [](const TempDir& d) {
         writeNoise(d, "in.wav", 2, 44100, 100);
         // The text breaks off inside a key element, so the tags are never closed and the parser
         // must reject it as XML before any preset field is looked at.
         writeBytes(d / "cut.aupreset", "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict>\n<key>vers");
     },
     {"@in.wav", "@out.wav", "--state", "@cut.aupreset"},
     "cut.aupreset: not XML"},
};

class BadRunIsRefused : public testing::TestWithParam<BadRun> {};

TEST_P(BadRunIsRefused, ExitsOneWithAMessageAndLeavesTheFolderAlone) {
    const BadRun& c = GetParam();
    TempDir dir;
    c.prepare(dir);
    // The listing comes after prepare(), so the case's own files count as part of the folder that
    // must stay unchanged.
    const std::vector<std::string> before = dir.entries();
    std::vector<std::string> args{"process", "--quiet"};
    // "@in.wav" becomes the full path of in.wav in the test folder, while "--preset" or
    // "MODE=SIDEWAYS" goes through as written. The table needs the mark because the folder does
    // not exist until the test runs.
    for (const std::string& a : c.args) args.push_back(a[0] == '@' ? (dir / a.substr(1)).string() : a);
    std::vector<std::string> inputs;
    for (const std::string& name : before) inputs.push_back(readBytes(dir / name));

    const RunResult r = runVelmora(args);

    EXPECT_EQ(r.exitCode, 1);
    // rfind() with position 0 can match only at the very start, so this is a prefix test: the
    // message must open with the program's name.
    EXPECT_EQ(r.err.rfind("velmora: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(dir.entries(), before);  // no output and no temporary file
    // Same names are not enough: where the output is also the input, an overwritten file would
    // keep its name and lose its content.
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(readBytes(dir / before[i]), inputs[i]) << before[i];
}

INSTANTIATE_TEST_SUITE_P(Inputs, BadRunIsRefused, testing::ValuesIn(kBadRuns),
                         [](const auto& info) { return std::string(info.param.name); });

// A FIFO has a path like any file, but opening it for reading blocks until something opens it for
// writing, so its type has to be checked before a blocking open.
TEST(ProcessInput, AFifoIsRefusedWithoutWaitingForAWriter) {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "in.wav").c_str(), 0644), 0);
    RunOptions options;
    options.seconds = 60;  // opening the FIFO to read would wait for a writer that never comes

    const RunResult r = runVelmora({"process", dir / "in.wav", dir / "out.wav", "--quiet"}, options);

    // Tested before the exit code so that a hang is reported as a hang.
    ASSERT_FALSE(r.timedOut) << "velmora waited on the input";
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("in.wav: not a regular file"), std::string::npos) << r.err;
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"in.wav"});
}

}  // namespace
}  // namespace host_tests

namespace host_tests {
namespace {

// A float file from a broken recording: NaN and infinite samples are rendered as silence, and
// the summary's meter is the reading of what was rendered.
TEST(ProcessInput, NonFiniteSamplesRenderAsSilenceAndTheSummaryShowsTheRealMeter) {
    TempDir dir;
    Audio broken = noise(2, 48000, 48000, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    // Copied before any sample is damaged, so the two inputs differ at the damaged places and
    // nowhere else.
    Audio zeroed = broken;
    const float bad[] = {std::nanf(""), INFINITY, -INFINITY};
    // Both loops of values advance together: index 0 gets NaN, 997 plus infinity, 1994 minus
    // infinity, and 2991 NaN again. The samples between stay ordinary noise, which shows whether a
    // bad value spreads to its neighbours.
    for (size_t i = 0; i < broken.samples.size(); i += 997) {
        broken.samples[i] = bad[(i / 997) % 3];
        zeroed.samples[i] = 0.0f;
    }
    writeAudio(dir / "broken.wav", broken);
    writeAudio(dir / "zeroed.wav", zeroed);

    // --quiet is left out here because the test needs the printed summary.
    const RunResult a = runVelmora({"process", dir / "broken.wav", dir / "a.wav", "--set", "COMP=8"});
    const RunResult b = runVelmora({"process", dir / "zeroed.wav", dir / "b.wav", "--set", "COMP=8"});
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.err;

    const Audio out = readAudio(dir / "a.wav");
    // ASSERT stops at the first bad sample instead of reporting thousands of them.
    for (float x : out.samples) ASSERT_TRUE(std::isfinite(x));
    // Exact equality with the zeroed render is the stronger check: a bad sample must act as 0.0 in
    // the processing as well, leaving no trace in later samples.
    EXPECT_EQ(out.samples, readAudio(dir / "b.wav").samples);
    // Same reading, and a real one: noise through COMP 8 does not read 0 dB.
    const std::string meterA = a.out.substr(a.out.find("meter"));
    // The text before the meter may differ between the two runs, so both summaries are compared
    // from that word on.
    EXPECT_EQ(meterA, b.out.substr(b.out.find("meter")));
    EXPECT_EQ(meterA.find("meter 0.00 dB"), std::string::npos) << meterA;
}

}  // namespace
}  // namespace host_tests
