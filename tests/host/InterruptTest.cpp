#include <gtest/gtest.h>
#include <signal.h>
#include <sndfile.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/host/AudioFixtures.h"
#include "tests/host/RunVelmora.h"

namespace hosttest {
namespace {

namespace fs = std::filesystem;

// The size of the hidden file beside `output` being written, or -1 while there is none.
long long temporarySize(const TempDir& dir, const std::string& output) {
    for (const auto& e : fs::directory_iterator(dir.path())) {
        const std::string name = e.path().filename().string();
        if (name.rfind("." + output + ".", 0) == 0) {
            std::error_code ec;
            const auto size = fs::file_size(e.path(), ec);
            return ec ? 0 : static_cast<long long>(size);
        }
    }
    return -1;
}

bool stillRunning(const StartedProgram& program) {
    siginfo_t info{};
    // WNOWAIT leaves the child to testsupport::finish.
    return waitid(P_PID, static_cast<id_t>(program.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

class InterruptedProcess : public testing::TestWithParam<int> {};

TEST_P(InterruptedProcess, ExitsWithTheSignalsStatusLeavingTheOldOutputAndNoTemporary) {
    const int signal = GetParam();
    TempDir dir;
    // Five minutes rendered one frame per call keep velmora busy for seconds.
    writeAudio(dir / "in.wav", noise(1, 8000, 5 * 60 * 8000, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    writeAudio(dir / "out.wav", noise(1, 8000, 100, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    const std::string old = readBytes(dir / "out.wav");

    const StartedProgram child = startVelmora({"process", dir / "in.wav", dir / "out.wav", "--block", "1", "--quiet"});
    // Signalled once the render has written a good part of the new file.
    while (temporarySize(dir, "out.wav") < 100000 && stillRunning(child))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(stillRunning(child)) << "the render ended before it could be interrupted";
    ASSERT_EQ(kill(child.pid, signal), 0);
    const RunResult r = testsupport::finish(child);

    EXPECT_EQ(r.exitCode, 128 + signal) << r.err;
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.wav", "out.wav"}));
    EXPECT_EQ(readBytes(dir / "out.wav"), old);
}

// The input cut short under a running render: the run fails by name and writes nothing, rather
// than passing a shorter output off as the render of the file.
TEST(ChangedInput, AnInputCutShortWhileItRendersFailsTheRun) {
    TempDir dir;
    writeAudio(dir / "in.wav", noise(1, 8000, 5 * 60 * 8000, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    const StartedProgram child = startVelmora({"process", dir / "in.wav", dir / "out.wav", "--block", "1", "--quiet"});
    while (temporarySize(dir, "out.wav") < 100000 && stillRunning(child))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(stillRunning(child)) << "the render ended before the input could change";
    fs::resize_file(dir / "in.wav", fs::file_size(dir / "in.wav") / 5);
    const RunResult r = testsupport::finish(child);

    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("in.wav: ended after "), std::string::npos) << r.err;
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"in.wav"});
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedProcess, testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) { return std::string(info.param == SIGINT ? "Sigint" : "Sigterm"); });

}  // namespace
}  // namespace hosttest
