// Every kind of output on a file system that fills while it is written: the command fails
// naming the output and the reason, the old file stays as it was and no temporary file is left.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sndfile.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "tests/host/AudioFixtures.h"
#include "tests/host/RunVelmora.h"

namespace host_tests {
namespace {

namespace fs = std::filesystem;

// A command that writes one whole output file.
struct Writer {
    const char* name;
    const char* extension;
    std::vector<std::string> args;  // "@IN" stands for the input, "@OUT" for the output
};

const Writer kWriters[] = {
    {"ProcessWav", ".wav", {"process", "@IN", "@OUT", "--quiet"}},
    {"ProcessAiff", ".aiff", {"process", "@IN", "@OUT", "--quiet"}},
    {"ProcessFlac", ".flac", {"process", "@IN", "@OUT", "--quiet"}},
    {"ProcessOgg", ".ogg", {"process", "@IN", "@OUT", "--quiet"}},
    {"ProcessOpus", ".opus", {"process", "@IN", "@OUT", "--quiet"}},
    {"ProcessMp3", ".mp3", {"process", "@IN", "@OUT", "--quiet"}},
    {"PresetSave", ".aupreset", {"preset", "save", "@OUT", "--preset", "Mid Crush"}},
    {"Snapshot", ".png", {"snapshot", "@OUT"}},
    {"Gallery", ".png", {"gallery", "@OUT"}},
};

std::vector<std::string> argsFor(const Writer& w, const fs::path& input, const fs::path& output) {
    std::vector<std::string> args;
    for (const std::string& a : w.args) args.push_back(a == "@IN" ? input.string() : a == "@OUT" ? output.string() : a);
    return args;
}

// A second of noise, 24-bit stereo at 48 kHz: every format takes it.
fs::path makeInput(const TempDir& dir) {
    writeAudio(dir / "in.wav", noise(2, 48000, 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_24));
    return dir / "in.wav";
}

// The size of the writer's whole output, written where nothing limits it.
long long fullSize(const Writer& w, const TempDir& dir, const fs::path& input) {
    const fs::path full = dir / (std::string("full") + w.extension);
    const RunResult r = runVelmora(argsFor(w, input, full));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::error_code ec;
    const auto size = fs::file_size(full, ec);
    return ec ? -1 : static_cast<long long>(size);
}

constexpr char kOld[] = "the output as an earlier run left it";

// What a failed write must leave: exit status 1, the output and its reason named, the old file
// and the folder as they were.
void expectCleanFailure(const RunResult& r, const fs::path& output, const std::vector<std::string>& before,
                        const std::vector<std::string>& after, const char* reason) {
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find(output.string() + ": "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
    EXPECT_EQ(readBytes(output), kOld);
    EXPECT_EQ(after, before);
}

// A file-size limit (RLIMIT_FSIZE, set by prlimit) ends a write at an exact byte: halfway, or at
// the very last byte, which only the encoder's final flush or the header's rewrite reaches.
struct Cut {
    const char* name;
    std::function<long long(long long size)> limit;
};

const Cut kCuts[] = {
    {"Halfway", [](long long size) { return size / 2; }},
    {"AtTheLastByte", [](long long size) { return size - 1; }},
};

class FileSizeLimit : public testing::TestWithParam<std::tuple<Writer, Cut>> {};

TEST_P(FileSizeLimit, FailsLeavingTheOldFileAndNoTemporary) {
    const auto& [writer, cut] = GetParam();
    TempDir dir;
    const fs::path input = makeInput(dir);
    const long long size = fullSize(writer, dir, input);
    ASSERT_GT(size, 1);
    const fs::path output = dir / (std::string("out") + writer.extension);
    writeBytes(output, kOld);
    const std::vector<std::string> before = dir.entries();

    std::vector<std::string> velmora{VELMORA_EXECUTABLE};
    for (const std::string& a : argsFor(writer, input, output)) velmora.push_back(a);
    std::vector<std::string> args{"prlimit", "--fsize=" + std::to_string(cut.limit(size))};
    for (const std::string& a : test_support::commandLine(velmora)) args.push_back(a);
    const RunResult r = test_support::run(args);

    expectCleanFailure(r, output, before, dir.entries(), "File too large");
}

INSTANTIATE_TEST_SUITE_P(Outputs, FileSizeLimit,
                         testing::Combine(testing::ValuesIn(kWriters), testing::ValuesIn(kCuts)), [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

// A small tmpfs of its own, mounted for one test; mounting needs root (CI runs as root).
class SmallFileSystem {
  public:
    SmallFileSystem(const fs::path& where, const char* size) : where_(where) {
        fs::create_directory(where);
        if (::mount("tmpfs", where.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0)
            mounted_ = true;
        else
            error_ = std::strerror(errno);
    }
    ~SmallFileSystem() {
        if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& error() const { return error_; }

    // Takes all the free space but `bytes` (rounded down to whole pages) with a file of its own.
    bool leaveFree(long long bytes) const {
        struct statvfs vfs {};
        if (::statvfs(where_.c_str(), &vfs) != 0) return false;
        const long long page = static_cast<long long>(vfs.f_frsize);
        const long long free = static_cast<long long>(vfs.f_bavail) * page;
        const long long keep = bytes / page * page;
        const int fd = ::open((where_ / "filler").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        const bool filled = keep >= free || ::posix_fallocate(fd, 0, free - keep) == 0;
        ::close(fd);
        return filled;
    }

  private:
    fs::path where_;
    bool mounted_ = false;
    std::string error_;
};

class FullFileSystem : public testing::TestWithParam<Writer> {};

TEST_P(FullFileSystem, FailsLeavingTheOldFileAndNoTemporary) {
    const Writer& writer = GetParam();
    TempDir dir;
    const fs::path input = makeInput(dir);
    const long long size = fullSize(writer, dir, input);
    ASSERT_GT(size, 1);
    const SmallFileSystem disk(dir / "disk", "4m");
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (" << disk.error() << "); CI runs as root";
    const fs::path output = dir / "disk" / (std::string("out") + writer.extension);
    writeBytes(output, kOld);
    // Room for all but the output's last page: the write fails at its very end.
    ASSERT_TRUE(disk.leaveFree(size - 1));
    std::vector<std::string> before;
    for (const auto& e : fs::directory_iterator(dir / "disk")) before.push_back(e.path().filename().string());
    std::sort(before.begin(), before.end());

    const RunResult r = runVelmora(argsFor(writer, input, output));

    std::vector<std::string> after;
    for (const auto& e : fs::directory_iterator(dir / "disk")) after.push_back(e.path().filename().string());
    std::sort(after.begin(), after.end());
    expectCleanFailure(r, output, before, after, "No space left on device");
}

INSTANTIATE_TEST_SUITE_P(Outputs, FullFileSystem, testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace host_tests
