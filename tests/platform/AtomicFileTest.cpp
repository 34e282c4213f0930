/*
 * Checks that a file written through AtomicFile appears whole or not at all: the bytes go to a
 * hidden temporary, and the target changes at commit(). writeFileAtomically() does the whole job
 * in one call and returns an empty string, or a message that starts with the path. Most tests
 * compare the folder's listing as well as the bytes, so a forgotten temporary fails them too. The
 * parameterised groups cover targets that are not regular files, symbolic links and permission
 * bits.
 */
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/PendingFiles.h"
#include "tests/support/FileNodes.h"
#include "tests/support/Process.h"

namespace {

namespace fs = std::filesystem;
using test_support::readBytes;
using test_support::TempDir;
using test_support::writeBytes;

// lstat does not follow links, so a link reports its own type; the link test needs that to tell a
// regular file from a link. If the call fails, the zeroed struct gives mode 0.
mode_t modeOf(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode;
}

int hiddenEntries(const fs::path& folder) {
    int count = 0;
    // The iterator leaves out "." and "..", so the count holds real hidden entries, and it does
    // not enter subfolders.
    for (const auto& e : fs::directory_iterator(folder)) count += e.path().filename().string()[0] == '.';
    return count;
}

TEST(AtomicFile, WritesANewFileAndLeavesNothingElse) {
    TempDir dir;
    const std::string path = dir / "out.txt";
    EXPECT_EQ(zam::platform::writeFileAtomically(path, "fresh\n"), "");
    EXPECT_EQ(readBytes(path), "fresh\n");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.txt"});
}

TEST(AtomicFile, BytesWrittenThroughTheDescriptorAreCommitted) {
    TempDir dir;
    writeBytes(dir / "out.txt", "old");
    zam::platform::AtomicFile file(dir / "out.txt");
    ASSERT_TRUE(file.ok()) << file.error();
    // Writes past the object, straight to its descriptor, as a library given the descriptor would;
    // commit() must take these 14 bytes along.
    ASSERT_EQ(::write(file.fd(), "from a library", 14), 14);
    EXPECT_EQ(readBytes(dir / "out.txt"), "old");  // nothing shows before the commit
    ASSERT_TRUE(file.commit()) << file.error();
    EXPECT_EQ(readBytes(dir / "out.txt"), "from a library");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.txt"});
}

TEST(AtomicFile, AnUncommittedFileLeavesTheTargetAndNoTemporary) {
    TempDir dir;
    writeBytes(dir / "out.txt", "old");
    {
        // The object is destroyed at the end of this block without a commit, and its destructor
        // has to remove the temporary.
        zam::platform::AtomicFile file(dir / "out.txt");
        ASSERT_TRUE(file.write("half of the new"));
        EXPECT_EQ(dir.entries().size(), 2u);  // the hidden temporary beside the target
    }
    EXPECT_EQ(readBytes(dir / "out.txt"), "old");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.txt"});
}

TEST(AtomicFile, RemovingPendingFilesTakesAwayTheTemporaryAndTheCommitFails) {
    TempDir dir;
    writeBytes(dir / "out.txt", "old");
    zam::platform::AtomicFile file(dir / "out.txt");
    ASSERT_TRUE(file.write("new"));
    // Removes the temporary while its AtomicFile is still alive, so the commit below has nothing
    // left to move.
    zam::platform::removePendingFiles();
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.txt"});
    EXPECT_FALSE(file.commit());
    EXPECT_NE(file.error().find("out.txt: cannot move the finished file into place"), std::string::npos)
        << file.error();
    // A failed commit must leave the old contents whole.
    EXPECT_EQ(readBytes(dir / "out.txt"), "old");
}

TEST(AtomicFile, AMissingFolderIsAClearError) {
    TempDir dir;
    const std::string path = dir / "missing" / "out.txt";
    // The reason is built with strerror, so the test does not depend on the system's wording for
    // ENOENT.
    EXPECT_EQ(zam::platform::writeFileAtomically(path, "x"),
              path + ": cannot create a file in its folder (" + std::strerror(ENOENT) + ")");
    // The missing folder must not be created on the way.
    EXPECT_TRUE(dir.entries().empty());
}

// Runs once for each special node; the parameter makes the node and gives the words for it that
// the message must contain.
class NonRegularTargetIsRefused : public testing::TestWithParam<test_support::SpecialNode> {};

TEST_P(NonRegularTargetIsRefused, WithoutOpeningOrReplacingIt) {
    TempDir dir;
    const fs::path path = dir / "out";
    // Making some nodes can need rights the test lacks, so a failure here skips the case.
    if (!GetParam().make(path)) GTEST_SKIP() << "cannot make " << GetParam().kind << " here";
    struct stat before {};
    ASSERT_EQ(::lstat(path.c_str(), &before), 0);
    // A reader on a FIFO keeps a wrongful open from hanging the test; the FIFO must stay empty.
    const int reader = S_ISFIFO(before.st_mode) ? ::open(path.c_str(), O_RDONLY | O_NONBLOCK) : -1;

    const std::string error = zam::platform::writeFileAtomically(path, "bytes");

    EXPECT_EQ(error, path.string() + ": not a regular file (it is " + GetParam().kind + ")");
    struct stat after {};
    ASSERT_EQ(::lstat(path.c_str(), &after), 0);
    // The same type, device number and inode show that the node itself is still there. A
    // replacement by a regular file would change the type, even if the inode number were reused.
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_rdev, before.st_rdev);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"out"});
    if (reader >= 0) {
        char byte;
        // An empty FIFO gives 0 without a writer, or -1 if one has it open; 1 would mean that a
        // byte got through.
        EXPECT_LE(::read(reader, &byte, 1), 0);
        ::close(reader);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, NonRegularTargetIsRefused, testing::ValuesIn(test_support::specialNodes()),
                         [](const auto& info) { return std::string(info.param.name); });

// One link layout: out.txt points at linkText, and written names the file that must end up with
// the bytes.
struct LinkCase {
    const char* name;
    const char* linkText;  // what out.txt in the test folder points at
    const char* written;   // the file, relative to the test folder, that must get the bytes
    bool targetExists;
};

// In the chain, out.txt leads to sub/hop, which leads to sub/real.txt. The dangling link names a
// file that does not exist yet, which the write must create without replacing the link.
const LinkCase kLinks[] = {
    {"ToAFileBeside", "real.txt", "real.txt", true},
    {"ToAFileInAnotherFolder", "sub/real.txt", "sub/real.txt", true},
    {"ThroughAChainOfLinks", "sub/hop", "sub/real.txt", true},
    {"Dangling", "sub/new.txt", "sub/new.txt", false},
};

class LinkIsWrittenThrough : public testing::TestWithParam<LinkCase> {};

TEST_P(LinkIsWrittenThrough, TheLinkStaysAndItsTargetGetsTheBytes) {
    const LinkCase& c = GetParam();
    TempDir dir;
    fs::create_directory(dir / "sub");
    if (c.targetExists) writeBytes(dir / c.written, "old");
    // Link text is resolved from the folder of the link, so this "real.txt" means sub/real.txt,
    // not the file beside out.txt.
    fs::create_symlink("real.txt", dir / "sub" / "hop");
    fs::create_symlink(c.linkText, dir / "out.txt");

    EXPECT_EQ(zam::platform::writeFileAtomically(dir / "out.txt", "new"), "");

    EXPECT_TRUE(fs::is_symlink(dir / "out.txt"));
    EXPECT_EQ(fs::read_symlink(dir / "out.txt"), c.linkText);
    // Guards against a link having been put in the place of the written file.
    EXPECT_TRUE(S_ISREG(modeOf(dir / c.written)));
    EXPECT_EQ(readBytes(dir / c.written), "new");
    // Both folders are counted, since a temporary could be left beside the link or beside its
    // target.
    EXPECT_EQ(hiddenEntries(dir.path()) + hiddenEntries(dir / "sub"), 0);  // no temporary left anywhere
}

INSTANTIATE_TEST_SUITE_P(Links, LinkIsWrittenThrough, testing::ValuesIn(kLinks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AtomicFile, ALoopOfLinksIsAClearError) {
    TempDir dir;
    // The links a and b point at each other, so following them never reaches a file. The message
    // has to name the path the caller gave.
    fs::create_symlink("b", dir / "a");
    fs::create_symlink("a", dir / "b");
    EXPECT_EQ(zam::platform::writeFileAtomically(dir / "a", "x"),
              (dir / "a").string() + ": too many levels of symbolic links");
}

// One starting state and the permission bits expected after the write.
struct ModeCase {
    const char* name;
    mode_t umask;
    int existingMode;  // -1: the file is new
    mode_t expected;
};

// A new file gets 0666 without the umask's bits: 0666 with umask 027 gives 0640. A replaced file
// passes on its own mode, so 0664 stays 0664 even under 077. A read-only target can be replaced
// too, because a rename needs write permission on the folder, not on the file.
const ModeCase kModes[] = {
    {"NewUnderUmask077", 077, -1, 0600},
    {"NewUnderUmask022", 022, -1, 0644},
    {"NewUnderUmask027", 027, -1, 0640},
    {"Existing0600KeepsIt", 022, 0600, 0600},
    {"Existing0664KeepsItUnderUmask077", 077, 0664, 0664},
    {"ExistingReadOnlyKeepsIt", 022, 0444, 0444},
};

class ModeOfTheWrittenFile : public testing::TestWithParam<ModeCase> {};

TEST_P(ModeOfTheWrittenFile, FollowsTheUmaskOrTheReplacedFile) {
    const ModeCase& c = GetParam();
    TempDir dir;
    const fs::path path = dir / "out.txt";
    if (c.existingMode >= 0) {
        writeBytes(path, "old");
        // chmod ignores the umask, so the starting mode is exact; the mode given at creation would
        // be cut by it.
        ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(c.existingMode)), 0);
    }
    {
        // The umask belongs to the whole process, so the block keeps the case's value to the write
        // alone.
        const test_support::UmaskScope mask(c.umask);
        ASSERT_EQ(zam::platform::writeFileAtomically(path, "new"), "");
    }
    // The mask drops the file type and keeps the permission, set-id and sticky bits.
    EXPECT_EQ(modeOf(path) & 07777, c.expected);
    EXPECT_EQ(readBytes(path), "new");
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeOfTheWrittenFile, testing::ValuesIn(kModes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
