/*
 * Checks that temporary files left by writers that have ended are removed, while those of running
 * writers, locked ones and files of other programs stay. A leftover is judged by its name, which
 * carries the writer's process number, and by whether someone holds a lock on it. The tests plant
 * leftovers under the number of a child that has already ended, then call the sweep directly or
 * set it off by writing a file into the folder. The last test covers the writer's side, the lock
 * that AtomicFile keeps until its commit.
 */
#include "platform/AbandonedFiles.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "tests/support/Process.h"

namespace {

namespace fs = std::filesystem;
using test_support::TempDir;
using test_support::writeBytes;

// The number of a process that has ended: a child that exits at once, waited for.
pid_t endedProcess() {
    // The child must be waited for: until then it stays a zombie, and its number still counts as a
    // process.
    const pid_t child = ::fork();
    // _exit skips the exit handlers and buffered output copied from the test process.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

struct Leftover {
    const char* name;  // "PID" stands for the writer's number
    bool ours;         // written by this (running) process rather than an ended one
    bool locked;       // someone holds a lock on it
    bool removed;
};

// The pattern is a dot, the target's name, ".zam-", the number, a dash and six letters or digits.
// The second row's target itself contains ".zam-", so the match has to be made from the end. The
// later rows break one part each: length, an underscore, a negative number, the leading dot, the
// target's name or the ".zam-" part.
const Leftover kLeftovers[] = {
    {".out.wav.zam-PID-Ab3dE9", false, false, true},   {".a.b.zam-c.zam-PID-000000", false, false, true},
    {".out.wav.zam-PID-Ab3dE9", true, false, false},  // its writer still runs
    {".out.wav.zam-PID-Ab3dE9", false, true, false},  // a writer of another PID namespace
    {".out.wav.zam-PID-Ab3dE", false, false, false},  // not the pattern: another program's
    {".out.wav.zam-PID-Ab3dE9x", false, false, false}, {".out.wav.zam-PID-Ab3d_9", false, false, false},
    {".out.wav.zam--PID-Ab3dE9", false, false, false}, {"out.wav.zam-PID-Ab3dE9", false, false, false},
    {".zam-PID-Ab3dE9", false, false, false},          {".out.wav.Ab3dE9", false, false, false},
};

class AbandonedFiles : public testing::TestWithParam<Leftover> {};

TEST_P(AbandonedFiles, GoOnlyWhenTheirWriterIsGone) {
    const Leftover& c = GetParam();
    TempDir dir;
    std::string name = c.name;
    // The last row has no "PID" and keeps its name as it is.
    if (const size_t pid = name.find("PID"); pid != std::string::npos)
        name.replace(pid, 3, std::to_string(c.ours ? ::getpid() : endedProcess()));
    writeBytes(dir / name, "partial");
    writeBytes(dir / "kept.wav", "finished");
    // The file is held open in every case, so the removed rows also show that an open descriptor
    // without a lock does not save it.
    const int holder = ::open((dir / name).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    // A flock belongs to the open file, not to the process, so it conflicts with a lock tried
    // through another open even in this same process.
    if (c.locked) ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    zam::platform::removeAbandonedFiles(folder);

    ::close(folder);
    ::close(holder);
    EXPECT_EQ(fs::exists(dir / name), !c.removed) << name;
    EXPECT_TRUE(fs::exists(dir / "kept.wav"));
}

INSTANTIATE_TEST_SUITE_P(Names, AbandonedFiles, testing::ValuesIn(kLeftovers),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(AbandonedFiles, AFolderOfThemHoldsNoMoreAfterTheFirstWriteIntoIt) {
    TempDir dir;
    const std::string leftover = ".out.wav.zam-" + std::to_string(endedProcess()) + "-Ab3dE9";
    writeBytes(dir / leftover, "partial");
    // A hidden file outside the pattern, which the sweep has to leave alone.
    writeBytes(dir / ".keep", "");
    // No direct call to the sweep here: the write itself must clear the folder.
    ASSERT_EQ(zam::platform::writeFileAtomically(dir / "new.txt", "written"), "");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{".keep", "new.txt"}));
}

TEST(AbandonedFiles, ATemporaryNameCarriesTheWritersNumber) {
    // The stem ends with the dash after which the six varying characters follow.
    EXPECT_EQ(zam::platform::temporaryStem("out.wav"), ".out.wav.zam-" + std::to_string(::getpid()) + "-");
}

}  // namespace

namespace {

TEST(AbandonedFiles, AWriterHoldsALockOnItsTemporaryFileUntilItIsDone) {
    TempDir dir;
    zam::platform::AtomicFile file(dir / "out.txt");
    ASSERT_TRUE(file.ok()) << file.error();
    std::string temporary;
    // The target does not exist before the commit, so the one entry in the folder is the
    // temporary.
    for (const std::string& name : dir.entries())
        if (name != "out.txt") temporary = name;
    // Opened before the commit, this descriptor stays with the same file when it takes its final
    // name, so both lock attempts test one file.
    const int other = ::open((dir / temporary).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0) << temporary;
    // LOCK_NB makes the attempt fail at once; without it the test would wait for a lock that it
    // holds itself.
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(errno, EWOULDBLOCK);
    ASSERT_TRUE(file.write("done")) << file.error();
    ASSERT_TRUE(file.commit()) << file.error();
    EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);  // the committed file is free
    ::close(other);
}

}  // namespace
