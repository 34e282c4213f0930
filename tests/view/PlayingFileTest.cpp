// `velmora editor --play FILE` while the file changes under it: the editor stays up whatever the
// file becomes, a file that can no longer be read stops the playing with a message, and a file
// of one frame loops without costing a core.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <sndfile.hh>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/PrivateEnvironment.h"
#include "tests/support/Process.h"
#include "tests/view/VirtualDisplay.h"

namespace view_tests {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kWav = SF_FORMAT_WAV | SF_FORMAT_FLOAT, kFlac = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;

void writeTone(const fs::path& path, int channels, int frames, int format = kWav) {
    SndfileHandle file(path.string(), SFM_WRITE, format, channels, 48000);
    std::vector<float> samples(static_cast<std::size_t>(channels) * static_cast<std::size_t>(frames));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * double(i / channels) / 48000.0));
    file.writef(samples.data(), frames);
}

// Writes another file's bytes over the file where it is, from its start on: the player's open
// handle reads them from then on. (Not truncated first: a file that is empty for a moment
// stops the playing, which `Emptied` checks.)
void overwrite(const fs::path& path, const fs::path& with) {
    std::ifstream in(with, std::ios::binary);
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out << in.rdbuf();
}

// Puts a new file in its place, as most programs save: the name leads to a new file.
void replace(const fs::path& path, const fs::path& with) { fs::rename(with, path); }

// The process's state letter and its processor time in clock ticks, from /proc.
struct ProcessStat {
    char state = '?';
    long long ticks = 0;
};
ProcessStat statOf(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    ProcessStat s;
    const auto close = line.rfind(')');
    if (close == std::string::npos) return s;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    std::vector<std::string> all;
    while (fields >> field) all.push_back(field);
    // After the name: state is the first field, utime and stime the 12th and 13th.
    if (all.size() < 13) return s;
    s.state = all[0][0];
    s.ticks = std::stoll(all[11]) + std::stoll(all[12]);
    return s;
}
bool running(int pid) {
    const char state = statOf(pid).state;
    return state != 'Z' && state != 'X' && state != '?';
}

// True once the process has the file open.
bool holdsOpen(int pid, const fs::path& file) {
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec))
        if (fs::read_symlink(fd.path(), ec) == file) return true;
    return false;
}

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

struct FileChange {
    const char* name;
    int format;  // of the file that starts playing
    std::function<void(const fs::path& file, const fs::path& folder)> apply;
    bool stopsPlaying;  // the file can no longer be read through the handle the player holds
};

void PrintTo(const FileChange& c, std::ostream* os) { *os << c.name; }

class PlayingFile : public ::testing::TestWithParam<FileChange> {
  protected:
    void SetUp() override {
        test_support::usePrivateEnvironment();
        ASSERT_TRUE(xvfb.ready()) << xvfb.error();
    }
    test_support::StartedProgram play(const fs::path& file) {
        test_support::RunOptions options;
        options.seconds = 60;
        return test_support::start({VELMORA_EXECUTABLE, "editor", "--play", file.string(), "--silent", "--block", "64"},
                                   options);
    }
    // Ends the editor as Ctrl+C does and collects what it said.
    static test_support::RunResult end(const test_support::StartedProgram& editor) {
        kill(editor.pid, SIGTERM);
        return test_support::finish(editor);
    }

    VirtualDisplay xvfb;
    test_support::TempDir folder;
};

}  // namespace

TEST_P(PlayingFile, TheEditorStaysUpAndSaysWhenThePlayingStops) {
    const fs::path file = folder / (GetParam().format == kFlac ? "loop.flac" : "loop.wav");
    // A tenth of a second, too long to be held in memory, so the player comes round to the
    // start many times after the change.
    writeTone(file, 2, 4800, GetParam().format);
    const auto editor = play(file);
    ASSERT_TRUE(waitFor([&] { return holdsOpen(editor.pid, file) || !running(editor.pid); }, 20s));
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(running(editor.pid)) << end(editor).err;

    GetParam().apply(file, folder.path());
    // Long enough to come round to the start many times; a failure is said at once.
    const fs::path said = *editor.capture / "stderr";
    waitFor([&] { return test_support::readBytes(said).find("playing stopped") != std::string::npos; }, 1500ms);
    std::this_thread::sleep_for(500ms);
    const bool survived = running(editor.pid);
    const test_support::RunResult result = end(editor);
    EXPECT_TRUE(survived) << result.err;
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err.find("velmora: playing stopped: ") != std::string::npos, GetParam().stopsPlaying)
        << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PlayingFile,
    ::testing::Values(
        FileChange{"ReplacedByManyChannels", kWav,
                   [](const fs::path& file, const fs::path& dir) {
                       writeTone(dir / "wide.wav", 64, 48000);
                       replace(file, dir / "wide.wav");
                   },
                   false},
        FileChange{"OverwrittenByManyChannels", kWav,
                   [](const fs::path& file, const fs::path& dir) {
                       writeTone(dir / "wide.wav", 64, 48000);
                       overwrite(file, dir / "wide.wav");
                   },
                   false},
        FileChange{"ReplacedByText", kWav,
                   [](const fs::path& file, const fs::path& dir) {
                       test_support::writeBytes(dir / "notes.txt", "not audio\n");
                       replace(file, dir / "notes.txt");
                   },
                   false},
        FileChange{"OverwrittenByText", kWav,
                   [](const fs::path& file, const fs::path&) { test_support::writeBytes(file, "not audio\n"); }, true},
        FileChange{"Emptied", kWav, [](const fs::path& file, const fs::path&) { fs::resize_file(file, 0); }, true},
        FileChange{"Deleted", kWav, [](const fs::path& file, const fs::path&) { fs::remove(file); }, false},
        // The decoder meets frames of another channel count on the handle it holds.
        FileChange{"FlacOverwrittenByManyChannels", kFlac,
                   [](const fs::path& file, const fs::path& dir) {
                       writeTone(dir / "wide.flac", 8, 48000, kFlac);
                       overwrite(file, dir / "wide.flac");
                   },
                   true}),
    [](const ::testing::TestParamInfo<FileChange>& info) { return std::string(info.param.name); });

TEST_F(PlayingFile, AFileOfOneFrameLoopsWithoutBusyingACore) {
    const fs::path file = folder / "one.wav";
    writeTone(file, 1, 1);
    const auto editor = play(file);
    ASSERT_TRUE(waitFor([&] { return holdsOpen(editor.pid, file) || !running(editor.pid); }, 20s));
    std::this_thread::sleep_for(1000ms);
    const ProcessStat before = statOf(editor.pid);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(2000ms);
    const ProcessStat after = statOf(editor.pid);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double share = double(after.ticks - before.ticks) / double(sysconf(_SC_CLK_TCK)) / seconds;
    const test_support::RunResult result = end(editor);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The panel's 30 Hz poll and a block's render at real-time pace are a few percent at most, a
    // fifth of a core in an instrumented build on a busy machine; reopening the file for every
    // frame kept two thirds of a core or more busy.
    EXPECT_LT(share, 0.4) << "the editor kept " << share * 100 << "% of a core busy";
    std::printf("one-frame file: %.1f%% of a core\n", share * 100);
}

}  // namespace view_tests
