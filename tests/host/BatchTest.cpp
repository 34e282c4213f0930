/*
 * Runs the built command-line program as a child process on small generated audio files and judges
 * it from outside: exit code, printed text and what is left in the folders. Each test works in its
 * own temporary folder, so runs share no files. Most follow one path: write inputs, build the
 * argument list, run, then compare folder listings and contents. The parameterized suites take
 * their cases from tables, in which a leading "@" stands for the test folder, known only at run
 * time. The interruption test instead starts the program without waiting and signals it midway.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <sndfile.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <cstring>
#include <map>
#include <thread>

#include "tests/host/AudioFixtures.h"
#include "tests/host/RunVelmora.h"

namespace host_tests {
namespace {

namespace fs = std::filesystem;

constexpr int kWav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;

// Sorted because directory order is unspecified. Hidden files are listed too, so comparing with an
// exact list also catches temporary files left behind.
std::vector<std::string> names(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The batch writes what the single-file form writes for each input, byte for byte, and a bad
// input among them is named while the others are written.
TEST(Batch, WritesEveryGoodInputAsTheSingleFormDoesAndNamesEveryBadOne) {
    TempDir dir;
    writeAudio(dir / "a.wav", noise(2, 44100, 3000, kWav16));
    writeAudio(dir / "b.flac", noise(1, 48000, 2500, SF_FORMAT_FLAC | SF_FORMAT_PCM_24));
    writeAudio(dir / "c.aiff", noise(2, 22050, 700, SF_FORMAT_AIFF | SF_FORMAT_FLOAT));
    writeBytes(dir / "notes.wav", "these are not samples\n");

    // Two of the five inputs are bad in different ways, one unreadable as audio and one absent,
    // and each stands before a good one, so stopping at the first failure would leave outputs
    // missing.
    const RunResult r = runVelmora({"process", dir / "a.wav", dir / "notes.wav", dir / "b.flac", dir / "missing.wav",
                                    dir / "c.aiff", "--out-dir", dir / "out", "-j", "2", "--preset", "Mid Glow"});

    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(names(dir / "out"), (std::vector<std::string>{"a.wav", "b.flac", "c.aiff"}));
    EXPECT_TRUE(contains(r.err, "notes.wav: cannot be read as audio")) << r.err;
    EXPECT_TRUE(contains(r.err, "2 of 5 files failed")) << r.err;
    // Only the text from the summary on is searched, so a name printed in an earlier message does
    // not count as being in the list of failures.
    const std::string failedList = r.err.substr(r.err.find("files failed"));
    EXPECT_TRUE(contains(failedList, (dir / "notes.wav").string())) << r.err;
    EXPECT_TRUE(contains(failedList, (dir / "missing.wav").string())) << r.err;
    EXPECT_FALSE(contains(failedList, (dir / "a.wav").string())) << r.err;
    for (const char* name : {"a.wav", "b.flac", "c.aiff"}) {
        EXPECT_TRUE(contains(r.out, (dir / "out" / name).string() + ": ")) << r.out;
        const std::string single = dir / (std::string("single-") + name);
        // The single form gets the same preset, so any difference comes from the batch path alone.
        ASSERT_EQ(runVelmora({"process", dir / name, single, "--preset", "Mid Glow", "--quiet"}).exitCode, 0);
        // Samples and format, not bytes: a float AIFF's peak chunk carries the time it was written.
        const Audio batch = readAudio(dir / "out" / name), alone = readAudio(single);
        EXPECT_EQ(batch.format, alone.format) << name;
        EXPECT_TRUE(batch.samples == alone.samples) << name;
    }
}

// The --state file is read once per run, however many files the batch renders: the kernel
// reports every opening of it. (It merges an event into an equal one not yet read, so closes are
// watched too, and one thread keeps each opening apart from the next.)
TEST(Batch, ReadsTheStateFileOncePerRun) {
    TempDir dir;
    std::vector<std::string> args{"process"};
    for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav"}) {
        writeAudio(dir / name, noise(1, 8000, 400, kWav16));
        args.push_back(dir / name);
    }
    // Saved before the watch is set up, so the opening that writes the preset is not counted.
    ASSERT_EQ(runVelmora({"preset", "save", dir / "p.aupreset", "--preset", "Mid Glow"}).exitCode, 0);
    const std::vector<std::string> options{"--out-dir", dir / "out",       "-j", "2", "--quiet",
                                           "--state",   dir / "p.aupreset"};
    args.insert(args.end(), options.begin(), options.end());

    // Non-blocking, so the reading loop below ends with an error once the queue is empty instead
    // of waiting for more events.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, (dir / "p.aupreset").c_str(), IN_OPEN | IN_CLOSE_NOWRITE), 0);
    const RunResult r = runVelmora(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(names(dir / "out"), (std::vector<std::string>{"a.wav", "b.wav", "c.wav", "d.wav"}));

    int opens = 0;
    // Events are read in place through inotify_event pointers, so the buffer needs that type's
    // alignment.
    alignas(inotify_event) char buffer[4096];
    // One read can return several events. Each is a header followed by len bytes of name, so the
    // step to the next is the sum of both; closes are passed over and only openings are counted.
    for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;)
        for (char* at = buffer; at < buffer + n;
             at += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(at)->len)
            opens += (reinterpret_cast<inotify_event*>(at)->mask & IN_OPEN) != 0;
    close(watch);
    EXPECT_EQ(opens, 1);
}

struct NamingCase {
    const char* name;
    std::vector<std::string> options;
    std::vector<std::string> outputs;  // sorted, in the output folder
    std::vector<int> majorFormats;     // of those outputs, in order
};

class BatchNaming : public testing::TestWithParam<NamingCase> {};

TEST_P(BatchNaming, OutputsKeepTheInputsNamesAndFormatsUnlessFormatIsGiven) {
    const NamingCase& c = GetParam();
    TempDir dir;
    writeAudio(dir / "one.wav", noise(2, 44100, 1000, kWav16));
    writeAudio(dir / "two.aiff", noise(1, 44100, 1000, SF_FORMAT_AIFF | SF_FORMAT_PCM_24));
    // A folder that does not exist yet is created, with its parents.
    const fs::path out = dir / "new" / "out";
    std::vector<std::string> args{"process", dir / "one.wav", dir / "two.aiff", "--out-dir", out, "--quiet"};
    args.insert(args.end(), c.options.begin(), c.options.end());

    const RunResult r = runVelmora(args);

    // Both checks stop the test on failure, since the loop opens the expected files by name and
    // would throw on one that is missing.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(names(out), c.outputs);
    for (size_t i = 0; i < c.outputs.size(); ++i)
        EXPECT_EQ(readAudio(out / c.outputs[i]).format & SF_FORMAT_TYPEMASK, c.majorFormats[i]) << c.outputs[i];
}

// The last case spells the format in capitals and runs one job, so it also covers the case of the
// name and the path without parallel work.
INSTANTIATE_TEST_SUITE_P(
    Options, BatchNaming,
    testing::Values(
        NamingCase{"FormatsKept", {}, {"one.wav", "two.aiff"}, {SF_FORMAT_WAV, SF_FORMAT_AIFF}},
        NamingCase{"FormatFlac", {"--format", "flac"}, {"one.flac", "two.flac"}, {SF_FORMAT_FLAC, SF_FORMAT_FLAC}},
        NamingCase{
            "FormatWavOneJob", {"--format", "WAV", "-j", "1"}, {"one.wav", "two.wav"}, {SF_FORMAT_WAV, SF_FORMAT_WAV}}),
    [](const auto& info) { return std::string(info.param.name); });

// A batch that would write over an input writes nothing at all.
struct RefusedBatch {
    // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
    // digits or underscores.
    const char* name;
    // Runs once a.wav and b.wav exist and before the folder is recorded, so what it makes counts
    // as the starting state.
    std::function<void(const TempDir&)> prepare;
    std::vector<std::string> args;  // "@" prefixes a name inside the test folder
    const char* message;
};

// The first three cases have an output land on an input, the next three have two outputs land on
// one file, and the rest ask for a format, option or preset that cannot be honoured. A bare "@" is
// the test folder itself.
const RefusedBatch kRefusedBatches[] = {
    {"OutDirIsTheInputsFolder",
     [](const TempDir&) {},
     {"@a.wav", "@b.wav", "--out-dir", "@"},
     "would overwrite the input"},
    {"FormatTurnsOneInputIntoAnother",
     [](const TempDir& d) { writeAudio(d / "a.flac", noise(1, 8000, 50, SF_FORMAT_FLAC | SF_FORMAT_PCM_16)); },
     {"@a.wav", "@a.flac", "--out-dir", "@", "--format", "flac"},
     "would overwrite the input"},
    {"OutputIsALinkToAnInput",
     [](const TempDir& d) {
         fs::create_directory(d / "out");
         // The output for a.wav has a harmless name, but writing through this link would replace
         // the input b.wav, so comparing names alone would not find it.
         fs::create_symlink(d / "b.wav", d / "out" / "a.wav");
     },
     {"@a.wav", "@b.wav", "--out-dir", "@out"},
     "would overwrite the input"},
    {"TwoInputsOfOneName",
     [](const TempDir& d) {
         // Both inputs end in a.wav, so both would become out/a.wav.
         fs::create_directory(d / "sub");
         writeAudio(d / "sub" / "a.wav", noise(1, 8000, 50, kWav16));
     },
     {"@a.wav", "@sub/a.wav", "--out-dir", "@out"},
     "would both be written to"},
    {"OutputLinkLeadsToAnotherOutput",
     [](const TempDir& d) {
         fs::create_directory(d / "out");
         // A relative target counts from the link's own folder: out/a.wav leads to out/b.wav, the
         // output of the other input. The target does not exist yet, so the link dangles when the
         // check is made.
         fs::create_symlink("b.wav", d / "out" / "a.wav");
     },
     {"@a.wav", "@b.wav", "--out-dir", "@out"},
     "would both be written to"},
    {"OutputLinkThroughALinkedFolder",
     [](const TempDir& d) {
         fs::create_directory(d / "out");
         fs::create_directory_symlink("out", d / "alias");
         // The chain is out/a.flac to alias/b.flac to out/b.flac. The clash appears only when the
         // linked folder is resolved as well as the link, again with a final file that does not
         // exist yet.
         fs::create_symlink(d / "alias" / "b.flac", d / "out" / "a.flac");
     },
     {"@a.wav", "@b.wav", "--out-dir", "@out", "--format", "flac"},
     "would both be written to"},
    {"UnwritableExtensionKept",
     [](const TempDir& d) { writeAudio(d / "c.caf", noise(1, 8000, 50, SF_FORMAT_CAF | SF_FORMAT_PCM_16)); },
     {"@a.wav", "@c.caf", "--out-dir", "@out"},
     "does not write .caf files"},
    {"FormatAndBitsThatCannotBeWritten",
     [](const TempDir&) {},
     {"@a.wav", "@b.wav", "--out-dir", "@out", "--format", "flac", "--bits", "32"},
     "FLAC cannot hold --bits 32"},
    {"BitsOfACompressedFormat",
     [](const TempDir&) {},
     {"@a.wav", "@b.wav", "--out-dir", "@out", "--format", "mp3", "--bits", "16"},
     "MP3 has no sample size"},
    {"UnknownFormat",
     [](const TempDir&) {},
     {"@a.wav", "--out-dir", "@out", "--format", "m4a"},
     "unknown output format"},
    {"DemoWithOutDir", [](const TempDir&) {}, {"--demo", "--out-dir", "@out"}, "--demo writes one file"},
    {"NoThreads", [](const TempDir&) {}, {"@a.wav", "--out-dir", "@out", "-j", "0"}, "-j takes 1 or more"},
    {"UnknownPreset",
     [](const TempDir&) {},
     {"@a.wav", "@b.wav", "--out-dir", "@out", "--preset", "Nothing Like It"},
     "no preset"},
    {"ThreeFilesWithoutOutDir", [](const TempDir&) {}, {"@a.wav", "@b.wav", "@c.wav"}, "--out-dir"},
};

class BatchRefused : public testing::TestWithParam<RefusedBatch> {};

TEST_P(BatchRefused, ExitsOneNamingTheProblemAndWritesNothing) {
    const RefusedBatch& c = GetParam();
    TempDir dir;
    writeAudio(dir / "a.wav", noise(1, 8000, 50, kWav16));
    // Ten frames longer than a.wav, so the two files differ and one written over the other would
    // be noticed.
    writeAudio(dir / "b.wav", noise(1, 8000, 60, kWav16));
    c.prepare(dir);
    std::vector<std::string> args{"process"};
    for (const std::string& a : c.args) args.push_back(a[0] == '@' ? (dir / a.substr(1)).string() : a);
    std::map<std::string, std::string> before;
    // Maps every path to its content, with an empty text for folders and dangling links. Equal
    // maps before and after mean nothing was created, changed or removed, not even an empty output
    // folder.
    for (const auto& e : fs::recursive_directory_iterator(dir.path()))
        before[e.path()] = e.is_regular_file() ? readBytes(e.path()) : "";

    const RunResult r = runVelmora(args);

    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(contains(r.err, c.message)) << r.err;
    std::map<std::string, std::string> after;
    for (const auto& e : fs::recursive_directory_iterator(dir.path()))
        after[e.path()] = e.is_regular_file() ? readBytes(e.path()) : "";
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Cases, BatchRefused, testing::ValuesIn(kRefusedBatches),
                         [](const auto& info) { return std::string(info.param.name); });

// WNOHANG returns at once, leaving si_pid 0 while the child has not ended. WNOWAIT leaves an ended
// child waitable, so that finish can still collect its exit status.
bool stillRunning(const StartedProgram& program) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(program.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

// The size of the largest hidden file being written in `folder`.
long long largestTemporary(const fs::path& folder) {
    // Stays -1 when the folder does not exist yet or holds no hidden file, which the waiting loop
    // treats as not far enough.
    long long largest = -1;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        if (e.path().filename().string()[0] != '.') continue;
        // A file can be renamed or removed between the listing and this call; the error code form
        // skips it instead of throwing.
        const auto size = fs::file_size(e.path(), ec);
        if (!ec) largest = std::max(largest, static_cast<long long>(size));
    }
    return largest;
}

class InterruptedBatch : public testing::TestWithParam<int> {};

TEST_P(InterruptedBatch, KeepsTheFinishedOutputsAndLeavesNoPartialOrTemporaryFile) {
    const int signal = GetParam();
    TempDir dir;
    // Two short files finish first; two long ones rendered a frame per call are still being
    // written when the signal comes.
    writeAudio(dir / "short1.wav", noise(1, 8000, 100, kWav16));
    writeAudio(dir / "short2.wav", noise(2, 8000, 120, kWav16));
    // 2,400,000 frames, or 4.8 MB of 16-bit samples, so plenty is left to render when the signal
    // is sent at 100000 bytes.
    writeAudio(dir / "long1.wav", noise(1, 8000, 5 * 60 * 8000, kWav16));
    writeAudio(dir / "long2.wav", noise(1, 8000, 5 * 60 * 8000, kWav16));
    const fs::path out = dir / "out";

    const StartedProgram child = startVelmora({"process", dir / "short1.wav", dir / "short2.wav", dir / "long1.wav",
                                               dir / "long2.wav", "--out-dir", out, "-j", "2", "--block", "1"});
    // The short inputs hold at most 480 bytes of samples, so only a long output can reach this
    // size. Asking whether the child still runs keeps the loop from spinning forever if it ends
    // early.
    while (largestTemporary(out) < 100000 && stillRunning(child))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(stillRunning(child)) << "the batch ended before it could be interrupted";
    ASSERT_EQ(kill(child.pid, signal), 0);
    const RunResult r = test_support::finish(child);

    // The shell's convention for a death by signal: SIGINT is 2, so 130 is expected.
    EXPECT_EQ(r.exitCode, 128 + signal) << r.err;
    EXPECT_TRUE(contains(r.err, "stopped after writing 2 of 4 files")) << r.err;
    // The listing shows hidden files as well, so this one comparison rules out both partial
    // outputs and leftover temporaries.
    EXPECT_EQ(names(out), (std::vector<std::string>{"short1.wav", "short2.wav"}));
    EXPECT_EQ(readAudio(out / "short1.wav").frames(), 100);
    EXPECT_EQ(readAudio(out / "short2.wav").frames(), 120);
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedBatch, testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR2),
                         [](const auto& info) { return std::string("Sig") + sigabbrev_np(info.param); });

// `script` (util-linux, in every Debian system) runs the command on a pseudo-terminal and
// copies what it shows to its own output.
RunResult runOnTerminal(const std::vector<std::string>& args) {
    std::vector<std::string> argv{VELMORA_EXECUTABLE};
    argv.insert(argv.end(), args.begin(), args.end());
    // script takes the command as one string for a shell, so each argument is put in single
    // quotes; none may contain a single quote itself. With --return the command's exit code comes
    // back, and the recording goes to /dev/null.
    std::string command;
    for (const std::string& a : test_support::commandLine(argv)) command += " '" + a + "'";
    return test_support::run({"script", "--quiet", "--return", "--command", command, "/dev/null"});
}

struct BarCase {
    const char* name;
    bool terminal;
    std::vector<std::string> options;
    const char* beside;  // what stands beside the bar; empty: no bar at all
};

class ProgressBar : public testing::TestWithParam<BarCase> {};

TEST_P(ProgressBar, IsDrawnOnATerminalOnlyAndNotWhenQuiet) {
    const BarCase& c = GetParam();
    TempDir dir;
    writeAudio(dir / "a.wav", noise(1, 8000, 11 * 8000, kWav16));  // beyond the 10 s a single bar needs
    // Two seconds, too short for a bar of its own, yet in a batch with a.wav the bar is expected
    // all the same.
    writeAudio(dir / "b.wav", noise(1, 8000, 2 * 8000, kWav16));
    std::vector<std::string> args{"process"};
    for (const std::string& a : c.options) args.push_back(a[0] == '@' ? (dir / a.substr(1)).string() : a);

    const RunResult r = c.terminal ? runOnTerminal(args) : runVelmora(args);

    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    // A terminal merges both streams into one, while a plain run keeps them apart, so they are
    // joined to search either kind alike.
    const std::string shown = r.out + r.err;
    // The bar redraws its line in place: carriage return, erase, the bar.
    const bool bar = contains(shown, "\r\033[K[");
    EXPECT_EQ(bar, *c.beside != '\0') << shown;
    if (bar) {
        EXPECT_TRUE(contains(shown, c.beside)) << shown;
    }
}

// Each case with a bar has counterparts that differ only in --quiet or in the lack of a terminal,
// so a failure points to the condition that was missed. A batch counts files, a single file shows
// a percentage.
INSTANTIATE_TEST_SUITE_P(
    Runs, ProgressBar,
    testing::Values(BarCase{"BatchOnTerminal", true, {"@a.wav", "@b.wav", "--out-dir", "@out"}, "/2 files"},
                    BarCase{"BatchOnTerminalQuiet", true, {"@a.wav", "@b.wav", "--out-dir", "@out", "--quiet"}, ""},
                    BarCase{"BatchToFiles", false, {"@a.wav", "@b.wav", "--out-dir", "@out"}, ""},
                    BarCase{"LongSingleOnTerminal", true, {"@a.wav", "@a-out.wav"}, "%"},
                    BarCase{"LongSingleOnTerminalQuiet", true, {"@a.wav", "@a-out.wav", "--quiet"}, ""},
                    BarCase{"ShortSingleOnTerminal", true, {"@b.wav", "@b-out.wav"}, ""},
                    BarCase{"LongSingleToFiles", false, {"@a.wav", "@a-out.wav"}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace host_tests

namespace host_tests {
namespace {

// Started without a standard output (`>&-`), the batch prints into no file of its own: every
// output is what a run with one writes, and the summaries it could not print make it fail; with
// --quiet there are none, and it succeeds.
TEST(Batch, WithoutAStandardOutputWritesEveryFileWholeAndFailsForItsSummaries) {
    TempDir dir;
    std::vector<std::string> args{VELMORA_EXECUTABLE, "process"};
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
        writeAudio(dir / name, noise(2, 8000, 8000, kWav16));
        args.push_back(dir / name);
    }
    // Copied before any output folder is added, because closedRun builds its own command from the
    // same args with a folder of its own.
    std::vector<std::string> reference = args;
    reference.push_back("--out-dir");
    reference.push_back(dir / "reference");
    ASSERT_EQ(test_support::run(test_support::commandLine(reference)).exitCode, 0);
    const auto closedRun = [&](const std::string& out, bool quiet) {
        // Only a shell can start the program with its output closed. exec replaces the shell, so
        // the exit code is the program's own.
        std::string command = "exec";
        for (const std::string& a : test_support::commandLine(args)) command += " '" + a + "'";
        // A new file takes the lowest free descriptor, so with 1 closed an output could become
        // standard output and receive the printed summaries. Three jobs let all three files be
        // open at once.
        command += " --out-dir '" + (dir / out).string() + "' -j 3" + (quiet ? " --quiet" : "") + " >&-";
        return test_support::run({"bash", "-c", command});
    };

    const RunResult r = closedRun("out", false);
    const RunResult quiet = closedRun("quiet", true);

    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_TRUE(contains(r.err, "cannot write to standard output (Bad file descriptor)")) << r.err;
    EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
    for (const char* out : {"out", "quiet"}) {
        ASSERT_EQ(names(dir / out), names(dir / "reference")) << out;
        // Bytes, not samples, since stray text in a file could leave its samples readable.
        for (const std::string& name : names(dir / out))
            EXPECT_EQ(readBytes(dir / out / name), readBytes(dir / "reference" / name)) << out << "/" << name;
    }
}

}  // namespace
}  // namespace host_tests
