#include <gtest/gtest.h>
#include <signal.h>
#include <sndfile.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <thread>

#include "tests/host/AudioFixtures.h"
#include "tests/host/RunVelmora.h"

namespace host_tests {
namespace {

namespace fs = std::filesystem;

// The size of the largest hidden file beside `output` being written, or -1 while there is none.
long long temporarySize(const fs::path& folder, const std::string& output) {
    long long largest = -1;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("." + output + ".", 0) == 0) {
            std::error_code ec;
            const auto size = fs::file_size(e.path(), ec);
            largest = std::max(largest, ec ? 0 : static_cast<long long>(size));
        }
    }
    return largest;
}

bool stillRunning(const StartedProgram& program) {
    siginfo_t info{};
    // WNOWAIT leaves the child to test_support::finish.
    return waitid(P_PID, static_cast<id_t>(program.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

// A stop signal ends the program as a shell reports it (128 + its number); a fault's signal
// still ends it as that signal.
int expectedStatus(int signal) { return signal == SIGABRT ? -signal : 128 + signal; }

std::string signalName(int signal) {
    const char* name = sigabbrev_np(signal);
    return name ? std::string("Sig") + name : "Signal" + std::to_string(signal);
}

class InterruptedProcess : public testing::TestWithParam<int> {};

TEST_P(InterruptedProcess, ExitsWithTheSignalsStatusLeavingTheOldOutputAndNoTemporary) {
    const int signal = GetParam();
    TempDir dir;
    // Five minutes rendered one frame per call keep velmora busy for seconds.
    writeAudio(dir / "in.wav", noise(1, 8000, 5 * 60 * 8000, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    writeAudio(dir / "out.wav", noise(1, 8000, 100, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    const std::string old = readBytes(dir / "out.wav");

    // A fault's signal leaves no core file behind in the test's folders.
    rlimit core{};
    ASSERT_EQ(getrlimit(RLIMIT_CORE, &core), 0);
    core.rlim_cur = 0;
    if (expectedStatus(signal) < 0) ASSERT_EQ(setrlimit(RLIMIT_CORE, &core), 0);
    const StartedProgram child = startVelmora({"process", dir / "in.wav", dir / "out.wav", "--block", "1", "--quiet"});
    // Signalled once the render has written a good part of the new file.
    while (temporarySize(dir.path(), "out.wav") < 100000 && stillRunning(child))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(stillRunning(child)) << "the render ended before it could be interrupted";
    ASSERT_EQ(kill(child.pid, signal), 0);
    const RunResult r = test_support::finish(child);

    EXPECT_EQ(r.exitCode, expectedStatus(signal)) << r.err;
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.wav", "out.wav"}));
    EXPECT_EQ(readBytes(dir / "out.wav"), old);
}

// The input cut short under a running render: the run fails by name and writes nothing, rather
// than passing a shorter output off as the render of the file.
TEST(ChangedInput, AnInputCutShortWhileItRendersFailsTheRun) {
    TempDir dir;
    writeAudio(dir / "in.wav", noise(1, 8000, 5 * 60 * 8000, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    const StartedProgram child = startVelmora({"process", dir / "in.wav", dir / "out.wav", "--block", "1", "--quiet"});
    while (temporarySize(dir.path(), "out.wav") < 100000 && stillRunning(child))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(stillRunning(child)) << "the render ended before the input could change";
    fs::resize_file(dir / "in.wav", fs::file_size(dir / "in.wav") / 5);
    const RunResult r = test_support::finish(child);

    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("in.wav: truncated: "), std::string::npos) << r.err;
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"in.wav"});
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedProcess,
                         // SIGABRT stands for the faults: under a sanitizer, SIGSEGV is the sanitizer's.
                         testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGRTMIN, SIGABRT),
                         [](const auto& info) { return signalName(info.param); });

bool isHidden(const std::string& name) { return name[0] == '.'; }

// A batch whose reader goes away (`| head -n 1`) still writes every output, leaves no temporary
// file and fails for the report it could not deliver.
TEST(ClosedStandardOutput, TheBatchStillWritesEveryFileAndFails) {
    TempDir dir;
    std::vector<std::string> args{VELMORA_EXECUTABLE, "process"};
    for (int i = 0; i < 3; ++i) {
        const std::string name = "in" + std::to_string(i) + ".wav";
        // Long enough at a frame per call that the reader is gone before the second file is done.
        writeAudio(dir / name, noise(1, 8000, 15 * 8000, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
        args.push_back(dir / name);
    }
    const fs::path out = dir / "out";
    for (const std::string a : {"--out-dir", out.c_str(), "-j", "1", "--block", "1"}) args.push_back(a);
    std::string command;
    for (const std::string& a : test_support::commandLine(args)) command += " '" + a + "'";

    const RunResult r = test_support::run({"bash", "-c", command + " | head -n 1; exit ${PIPESTATUS[0]}"});

    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("cannot write to standard output (Broken pipe)"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(out)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"in0.wav", "in1.wav", "in2.wav"}));
}

// What a run killed outright (SIGKILL) left behind goes with the next run into the folder; what a
// running writer is writing, and every other hidden file, stays.
TEST(AbandonedTemporary, TheNextRunIntoTheFolderRemovesItButNotALiveWritersFile) {
    TempDir dir;
    writeAudio(dir / "long.wav", noise(1, 8000, 5 * 60 * 8000, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    writeAudio(dir / "short.wav", noise(1, 8000, 100, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    const fs::path out = dir / "out";
    fs::create_directory(out);
    writeBytes(out / ".hidden", "someone else's");
    writeBytes(out / ".other.wav.Ab3dE9", "an earlier program's temporary");
    const auto startLong = [&](const std::string& name) {
        const StartedProgram p = startVelmora({"process", dir / "long.wav", out / name, "--block", "1", "--quiet"});
        while (temporarySize(out, name) < 100000 && stillRunning(p))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return p;
    };
    const auto hidden = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(out))
            if (isHidden(e.path().filename().string())) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };

    const StartedProgram killed = startLong("killed.wav");
    ASSERT_TRUE(stillRunning(killed));
    ASSERT_EQ(kill(killed.pid, SIGKILL), 0);
    EXPECT_EQ(test_support::finish(killed).exitCode, -SIGKILL);
    const std::vector<std::string> leftBehind = hidden();
    ASSERT_EQ(leftBehind.size(), 3u) << "the killed run left no temporary file";

    const StartedProgram live = startLong("live.wav");
    ASSERT_TRUE(stillRunning(live));
    const std::vector<std::string> whileLive = hidden();
    const RunResult next = runVelmora({"process", dir / "short.wav", out / "short.wav", "--quiet"});
    ASSERT_EQ(next.exitCode, 0) << next.err;

    std::vector<std::string> expected;
    for (const std::string& name : whileLive)
        if (name.rfind(".killed.wav.zam-", 0) != 0) expected.push_back(name);
    EXPECT_EQ(hidden(), expected);
    EXPECT_EQ(expected.size(), 3u);  // .hidden, the other program's and the live writer's
    ASSERT_TRUE(stillRunning(live));
    kill(live.pid, SIGTERM);
    EXPECT_EQ(test_support::finish(live).exitCode, 128 + SIGTERM);
    EXPECT_EQ(hidden(), (std::vector<std::string>{".hidden", ".other.wav.Ab3dE9"}));
}

}  // namespace
}  // namespace host_tests
