/*
 * Checks how velmora treats an output path that is more than a plain new name: a special node is
 * refused and left alone, a symbolic link is written through to its target, and permissions follow
 * the umask or the file being replaced. Each suite crosses the same table of writers with its own
 * table of cases, so a writer added there runs through all three. A writer's argument function may
 * also create its input file, so the tests that list the folder or change the umask call it first.
 */
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "tests/host/AudioFixtures.h"
#include "tests/host/RunVelmora.h"
#include "tests/support/FileNodes.h"

namespace host_tests {
namespace {

namespace fs = std::filesystem;

// A command that writes one whole output file, and how to run it on a given output.
struct Writer {
    const char* name;
    const char* output;  // the output's name in the test folder
    std::function<std::vector<std::string>(const TempDir&, const std::string& output)> args;
};

const Writer kWriters[] = {
    {"Process", "out.wav",
     [](const TempDir& dir, const std::string& output) -> std::vector<std::string> {
         // Written again on each call. LinkedOutput calls this twice and compares the two outputs,
         // so the samples must be the same both times.
         writeAudio(dir / "in.wav", noise(2, 44100, 2000, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
         return {"process", dir / "in.wav", output, "--quiet"};
     }},
    {"PresetSave", "out.aupreset",
     [](const TempDir&, const std::string& output) -> std::vector<std::string> {
         return {"preset", "save", output, "--preset", "Mid Crush"};
     }},
};

// Uses lstat, so a link is described itself and not its target. On failure the caller gets a
// zeroed struct along with the recorded failure.
struct stat statOf(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class NonRegularOutputIsRefused : public testing::TestWithParam<std::tuple<Writer, test_support::SpecialNode>> {};

TEST_P(NonRegularOutputIsRefused, ExitsOneNamingItAndLeavesTheNodeAsItWas) {
    const auto& [writer, node] = GetParam();
    TempDir dir;
    const fs::path output = dir / writer.output;
    // Called before the folder is listed, since it may add in.wav there.
    const std::vector<std::string> args = writer.args(dir, output);
    if (!node.make(output)) GTEST_SKIP() << "cannot make that node here (needs root)";
    const struct stat before = statOf(output);
    const std::vector<std::string> entries = dir.entries();

    RunOptions options;
    options.seconds = 60;  // an open of the FIFO for writing would wait forever for a reader
    const RunResult r = runVelmora(args, options);

    // Checked first, because the exit status of a run that timed out says nothing about a refusal.
    ASSERT_FALSE(r.timedOut) << "velmora waited on the output";
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find(output.string() + ": not a regular file"), std::string::npos) << r.err;
    const struct stat after = statOf(output);
    // The mode includes the node's type, the inode number changes if another file is renamed over
    // it, and st_rdev identifies a device node.
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_rdev, before.st_rdev);
    EXPECT_EQ(dir.entries(), entries);
}

INSTANTIATE_TEST_SUITE_P(Outputs, NonRegularOutputIsRefused,
                         testing::Combine(testing::ValuesIn(kWriters), testing::ValuesIn(test_support::specialNodes())),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

struct LinkCase {
    const char* name;
    bool targetExists;
};

class LinkedOutput : public testing::TestWithParam<std::tuple<Writer, LinkCase>> {};

TEST_P(LinkedOutput, StaysALinkAndItsTargetGetsWhatAPlainFileGets) {
    const auto& [writer, link] = GetParam();
    TempDir dir;
    const std::string plain = dir / (std::string("plain-") + writer.output);
    // The plain output is the reference for the bytes expected through the link.
    ASSERT_EQ(runVelmora(writer.args(dir, plain)).exitCode, 0);
    fs::create_directory(dir / "elsewhere");
    const fs::path target = dir / "elsewhere" / writer.output;
    if (link.targetExists) writeBytes(target, "old contents");
    const fs::path output = dir / writer.output;
    // A relative target is resolved from the folder holding the link, not from the working
    // directory. Without an existing target the link dangles, and the run has to create the file
    // it points to.
    fs::create_symlink(fs::path("elsewhere") / writer.output, output);

    const RunResult r = runVelmora(writer.args(dir, output));

    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(output));
    EXPECT_EQ(fs::read_symlink(output), fs::path("elsewhere") / writer.output);
    EXPECT_TRUE(S_ISREG(statOf(target).st_mode));
    // Equal bytes also show that nothing of "old contents" remains.
    EXPECT_EQ(readBytes(target), readBytes(plain));
    EXPECT_EQ(namesIn(dir / "elsewhere"), std::vector<std::string>{writer.output});  // no temporary left
}

INSTANTIATE_TEST_SUITE_P(Outputs, LinkedOutput,
                         testing::Combine(testing::ValuesIn(kWriters),
                                          testing::Values(LinkCase{"ToAFile", true}, LinkCase{"Dangling", false})),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

struct ModeCase {
    const char* name;
    mode_t umask;
    int existingMode;  // -1: the output is new
    mode_t expected;
};

// A new file gets 0666 less the umask: 077 leaves 0600 and 022 leaves 0644. The existing modes are
// chosen to differ from that result, so 0600 under 022 and 0664 under 077 can only come from the
// replaced file.
const ModeCase kModes[] = {
    {"NewUnderUmask077", 077, -1, 0600},
    {"NewUnderUmask022", 022, -1, 0644},
    {"Existing0600KeepsIt", 022, 0600, 0600},
    {"Existing0664KeepsItUnderUmask077", 077, 0664, 0664},
};

class OutputMode : public testing::TestWithParam<std::tuple<Writer, ModeCase>> {};

TEST_P(OutputMode, FollowsTheUmaskOrTheReplacedFile) {
    const auto& [writer, mode] = GetParam();
    TempDir dir;
    const fs::path output = dir / writer.output;
    const std::vector<std::string> args = writer.args(dir, output);
    if (mode.existingMode >= 0) {
        writeBytes(output, "old contents");
        // chmod sets the exact mode, whereas a mode given at creation would be cut by the test's
        // own umask.
        ASSERT_EQ(::chmod(output.c_str(), static_cast<mode_t>(mode.existingMode)), 0);
    }
    RunResult r;
    {
        // The umask belongs to the whole process and is inherited by programs it starts, so it is
        // changed just around the run.
        const test_support::UmaskScope mask(mode.umask);
        r = runVelmora(args);
    }
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Masks off the file type and keeps the permission, set-id and sticky bits, so 0100600
    // compares as 0600.
    EXPECT_EQ(statOf(output).st_mode & 07777, mode.expected);
    // Without this, a run that left the existing file untouched would pass the mode check.
    EXPECT_NE(readBytes(output), "old contents");
}

INSTANTIATE_TEST_SUITE_P(Outputs, OutputMode, testing::Combine(testing::ValuesIn(kWriters), testing::ValuesIn(kModes)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace host_tests
