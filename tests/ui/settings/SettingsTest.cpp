/*
 * Exercises Settings against real files: type round trips, corrupt and special files, links,
 * failed writes and concurrent writers. Most tests use a fresh TempFolder, change values through
 * one Settings object and then check the file, a second object or the folder listing. Together
 * they pin one model: the file is the source of truth and is read again for each access, a write
 * merges one change into it under a lock and replaces it whole, and a change that cannot be saved
 * stays readable in the object's memory.
 */
#include <gtest/gtest.h>

#include "tests/ui/settings/TempFolder.h"
#include "ui/settings/Settings.h"
#include "ui/settings/SettingsFile.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <climits>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using nlohmann::json;
using zam::test::namesStartingWith;
using zam::test::readFile;
using zam::test::TempFolder;
using zam::test::writeFile;
using zam::ui::readSettingsFile;
using zam::ui::Settings;
using zam::ui::SettingsSnapshot;

// json::parse throws on invalid text, so a damaged file fails the calling test.
json fileValues(const std::string& path) { return json::parse(readFile(path)); }

// Follows links and gives 0 if the path cannot be examined.
ino_t inodeOf(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Uses lstat, so a link is reported as a link and not as its target. A missing path gives 0, which
// matches no file type.
mode_t linkModeOf(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

std::string linkText(const std::string& path) {
    char text[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), text, sizeof text);
    // readlink does not terminate the text, so the length comes from its return value. A failure
    // gives an empty string.
    return n > 0 ? std::string(text, static_cast<std::size_t>(n)) : std::string();
}

void makeFifo(const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }

// Reading /dev/null ends at once instead of waiting, which is why its case has no writer to offer.
void makeDeviceLink(const std::string& path) { ASSERT_EQ(symlink("/dev/null", path.c_str()), 0); }

void makeSocket(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a small fixed array. Requiring a strictly shorter path leaves a zero byte from
    // the initialised struct as its end.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);  // the socket file stays
}

TEST(Settings, MissingFileAndKeysReadAsNothingWithoutCreatingTheFile) {
    TempFolder folder;
    const Settings settings(folder / "host.json");
    EXPECT_FALSE(settings.getBool("ZAMBRO.velmora.drawerOpen"));
    EXPECT_EQ(settings.getDouble("ZAMBRO.velmora.uiScale"), 0.0);
    EXPECT_EQ(settings.getString("ZAMBRO.update.latest"), std::nullopt);
    EXPECT_TRUE(settings.get("ZAMBRO.update.plugins").is_null());
    // Lists the whole folder, so a lock file left behind by mere reading would fail this too.
    EXPECT_TRUE(namesStartingWith(folder.path(), "").empty());
}

TEST(Settings, EveryTypeRoundTripsThroughTheFile) {
    enum class Setter { Bool, Double, String, Json };
    struct Case {
        const char* key;
        Setter setter;
        json value;
        // What each getter must say about the same stored value. Numbers other than zero read as
        // true and booleans as 1.0 or 0.0, while strings and objects give false and 0.0. Anything
        // but a string has no string value.
        bool asBool;
        double asDouble;
        std::optional<std::string> asString;
    };
    const Case cases[] = {
        {"ZAMBRO.velmora.drawerOpen", Setter::Bool, true, true, 1.0, std::nullopt},
        {"flag.off", Setter::Bool, false, false, 0.0, std::nullopt},
        {"ZAMBRO.velmora.uiScale", Setter::Double, 0.8, true, 0.8, std::nullopt},
        {"tiny", Setter::Double, -1e-300, true, -1e-300, std::nullopt},
        {"zero", Setter::Double, 0.0, false, 0.0, std::nullopt},
        {"ZAMBRO.update.checkedAt", Setter::Double, 7.5e8, true, 7.5e8, std::nullopt},
        {"ZAMBRO.update.latest", Setter::String, "1.2.3", false, 0.0, "1.2.3"},
        {"unicode", Setter::String, "Grüße ✓ \"quoted\"\n", false, 0.0, "Grüße ✓ \"quoted\"\n"},
        {"empty", Setter::String, "", false, 0.0, ""},
        {"ZAMBRO.update.plugins",
         Setter::Json,
         {{"velmora", {{"version", "2.0"}, {"n", 3}}}},
         false,
         0.0,
         std::nullopt},
        {"empty.object", Setter::Json, json::object(), false, 0.0, std::nullopt},
    };
    TempFolder folder;
    const std::string path = folder / "host.json";
    Settings writer(path);
    for (const Case& c : cases) {
        switch (c.setter) {
        case Setter::Bool: writer.setBool(c.key, c.value.get<bool>()); break;
        case Setter::Double: writer.setDouble(c.key, c.value.get<double>()); break;
        case Setter::String: writer.setString(c.key, c.value.get<std::string>()); break;
        case Setter::Json: writer.set(c.key, c.value); break;
        }
    }

    const json onDisk = fileValues(path);
    ASSERT_TRUE(onDisk.is_object());
    // One entry per case: keys with dots are stored flat at the top level, not split into nested
    // objects.
    EXPECT_EQ(onDisk.size(), std::size(cases));
    // A second object on the same path, so its values must have come through the file and not from
    // the writer's memory.
    const Settings reader(path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(onDisk.at(c.key), c.value);
        EXPECT_EQ(reader.get(c.key), c.value);
        EXPECT_EQ(reader.getBool(c.key), c.asBool);
        EXPECT_EQ(reader.getDouble(c.key), c.asDouble);
        EXPECT_EQ(reader.getString(c.key), c.asString);
    }

    writer.remove("ZAMBRO.update.plugins");
    // Removing an unknown key must change nothing; the size check below allows for one removal.
    writer.remove("never.stored");
    EXPECT_TRUE(reader.get("ZAMBRO.update.plugins").is_null());
    EXPECT_FALSE(fileValues(path).contains("ZAMBRO.update.plugins"));
    EXPECT_EQ(fileValues(path).size(), std::size(cases) - 1);
}

TEST(Settings, ChangesByOtherWritersAreSeenOnTheNextRead) {
    TempFolder folder;
    const std::string path = folder / "host.json";
    Settings settings(path);
    settings.setDouble("k", 1.0);
    EXPECT_EQ(settings.getDouble("k"), 1.0);

    // A reader that looked at the file size alone would keep serving 1.0 here.
    writeFile(path, R"({"k":2.0})");  // in place, same size: only the content differs
    EXPECT_EQ(settings.getDouble("k"), 2.0);
    writeFile(folder / "other", R"({"k":3.0,"n":true})");
    // The other way a file changes: a new one takes over the name, as an atomic save does.
    ASSERT_EQ(rename((folder / "other").c_str(), path.c_str()), 0);
    EXPECT_EQ(settings.getDouble("k"), 3.0);
    EXPECT_TRUE(settings.getBool("n"));
}

TEST(Settings, CorruptFileReadsAsEmptyAndIsKeptAsideOnFirstWrite) {
    struct Case {
        const char* name;
        std::string contents;
        bool keptAside;
    };
    // The oversized case is valid JSON with "a" set to true, so reading false from it below shows
    // that its size alone rules it out: 1100000 characters exceed the 1048576 of 1 MiB. An empty
    // file holds nothing worth keeping, so no copy of it is made.
    const Case cases[] = {
        {"not JSON", "ZAMBRO.velmora.uiScale = 1.5", true},
        {"array", "[1, 2, 3]", true},
        {"string", "\"text\"", true},
        {"truncated", R"({"ZAMBRO.velmora.uiScale": 1.5, "ZAMBRO.velm)", true},
        {"trailing garbage", R"({"a": true} {"b": true})", true},
        {"invalid UTF-8", "{\"a\": \"\xff\xfe\"}", true},
        {"nested too deep", "{\"a\":" + std::string(200, '[') + std::string(200, ']') + "}", true},
        {"binary", std::string("\0\x01\x02{", 4), true},
        {"larger than 1 MiB", R"({"a":true,"pad":")" + std::string(1100000, 'x') + "\"}", true},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder / "host.json";
        writeFile(path, c.contents);

        Settings settings(path);
        EXPECT_FALSE(settings.getBool("a"));
        EXPECT_EQ(settings.getDouble("ZAMBRO.velmora.uiScale"), 0.0);
        EXPECT_TRUE(settings.get("a").is_null());
        settings.remove("a");  // changes nothing, so writes nothing
        // Compared inside EXPECT_TRUE so that a failure does not print a megabyte of text.
        EXPECT_TRUE(readFile(path) == c.contents);

        settings.setBool("ZAMBRO.velmora.drawerOpen", true);
        // The new file holds the new key alone; nothing is salvaged from the corrupt contents.
        EXPECT_EQ(fileValues(path), json({{"ZAMBRO.velmora.drawerOpen", true}}));
        const auto aside = namesStartingWith(folder.path(), "host.json.corrupt-");
        ASSERT_EQ(aside.size(), c.keptAside ? 1u : 0u);
        if (c.keptAside) {
            EXPECT_TRUE(readFile(folder / aside[0]) == c.contents);
        }

        // Kept aside once; a second corruption is kept beside the first, not over it.
        settings.setDouble("x", 1.0);
        // The file is valid again after the first write, so this write must not put another copy
        // aside.
        EXPECT_EQ(namesStartingWith(folder.path(), "host.json.corrupt-").size(), aside.size());
        writeFile(path, c.contents);
        settings.setDouble("y", 2.0);
        // "x" is gone: it had been saved, so it lived in the file and was lost when that was
        // overwritten. The object does not bring back saved values from memory.
        EXPECT_EQ(fileValues(path), json({{"y", 2.0}}));
        // Twice the earlier count: 2 for contents that are kept, and still 0 for the empty file.
        EXPECT_EQ(namesStartingWith(folder.path(), "host.json.corrupt-").size(), 2 * aside.size());
    }
}

TEST(Settings, FifosDevicesAndSocketsAreNeitherWaitedOnNorReplaced) {
    struct Case {
        const char* name;
        void (*make)(const std::string&);
        bool waitsForWriter;  // when opened for reading
    };
    const Case cases[] = {
        {"FIFO", makeFifo, true},
        {"link to a device", makeDeviceLink, false},
        {"socket", makeSocket, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder / "host.json";
        c.make(path);
        // The mask keeps the file type and drops the permission bits.
        const mode_t type = linkModeOf(path) & S_IFMT;

        std::atomic<bool> done{false};
        // Starts as Valid, so the Unreadable expected below must have come from the thread.
        SettingsSnapshot::State state = SettingsSnapshot::State::Valid;
        json before, after;
        // Runs in its own thread because an open that waits on the FIFO would block the caller,
        // and the main thread must stay free to release it.
        std::thread editor([&] {
            Settings settings(path);
            before = settings.get("a");
            settings.setString("a", "v");  // kept in memory only
            after = settings.get("a");
            state = readSettingsFile(path).state;
            done.store(true);
        });
        // A FIFO opened for reading waits for a writer: offer one, so a reader that waits is
        // released and counted instead of hanging the test.
        int writersTaken = 0;
        while (!done.load()) {
            if (!c.waitsForWriter) continue;
            // A non-blocking open for writing fails on a FIFO that nobody has open for reading, so
            // success means that a reader was there.
            const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ++writersTaken;
                close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The results are plain variables written by the thread, so they may be read after the
        // join and not before.
        editor.join();

        EXPECT_EQ(writersTaken, 0) << "the settings file was opened and waited on";
        EXPECT_TRUE(before.is_null());
        EXPECT_EQ(after, json("v"));
        EXPECT_EQ(state, SettingsSnapshot::State::Unreadable);
        // Still the same kind of file: saving did not put a regular file in its place.
        EXPECT_EQ(linkModeOf(path) & S_IFMT, type);
        // The lock is created even though the value cannot be saved, but neither a temporary file
        // nor a corrupt copy appears.
        EXPECT_EQ(namesStartingWith(folder.path(), ""), (std::vector<std::string>{"host.json", "host.json.lock"}));
    }
}

TEST(Settings, WritesGoThroughALinkToItsTarget) {
    struct Case {
        const char* name;
        std::optional<std::string> contents;  // of the target; nothing: no target yet
        mode_t mode;                          // of the target, before and after
        bool keptAside;
    };
    const Case cases[] = {
        {"existing target", R"({"kept":true})", 0644, false},
        {"private target", R"({"kept":true})", 0600, false},
        {"missing target", std::nullopt, 0644, false},  // under the umask of 022 set below
        {"corrupt target", "not JSON", 0640, true},
    };
    // The umask belongs to the whole process, so it is fixed for the new-file case and put back at
    // the end. With 022 a file created as 0666 comes out as 0644.
    const mode_t umaskBefore = umask(022);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        ASSERT_EQ(mkdir((folder / "config").c_str(), 0700), 0);
        ASSERT_EQ(mkdir((folder / "dotfiles").c_str(), 0700), 0);
        const std::string target = folder / "dotfiles/velmora.json";
        const std::string link = folder / "config/host.json";
        if (c.contents) {
            writeFile(target, *c.contents);
            ASSERT_EQ(chmod(target.c_str(), c.mode), 0);
        }
        // A relative link through a second link, as dotfile managers make them.
        ASSERT_EQ(symlink("../dotfiles/velmora.json", (folder / "config/middle.json").c_str()), 0);
        // host.json leads to middle.json, which leads to ../dotfiles/velmora.json. Each step is
        // relative to the folder holding the link, not to the working directory.
        ASSERT_EQ(symlink("middle.json", link.c_str()), 0);

        Settings settings(link);
        settings.setBool("ZAMBRO.velmora.drawerOpen", true);

        json expected = {{"ZAMBRO.velmora.drawerOpen", true}};
        if (c.contents && !c.keptAside) expected["kept"] = true;
        // Renaming a new file onto the link's own path would turn the link into a regular file, so
        // the target has to be found first and replaced there.
        EXPECT_TRUE(S_ISLNK(linkModeOf(link)));
        EXPECT_EQ(linkText(link), "middle.json");
        EXPECT_TRUE(S_ISLNK(linkModeOf(folder / "config/middle.json")));
        ASSERT_TRUE(S_ISREG(linkModeOf(target)));
        // The replacement is a new file, so it must be given the old one's permissions: 0600 must
        // not widen to 0644.
        EXPECT_EQ(linkModeOf(target) & 07777, c.mode);
        EXPECT_EQ(fileValues(target), expected);
        EXPECT_EQ(Settings(link).get("ZAMBRO.velmora.drawerOpen"), true);
        // The lock lies beside the link and is named after it, while a corrupt copy lies beside
        // the target and takes the target's name.
        EXPECT_EQ(namesStartingWith(folder / "config", ""),
                  (std::vector<std::string>{"host.json", "host.json.lock", "middle.json"}));
        const auto aside = namesStartingWith(folder / "dotfiles", "velmora.json.corrupt-");
        ASSERT_EQ(aside.size(), c.keptAside ? 1u : 0u);
        if (c.keptAside) {
            EXPECT_EQ(readFile(folder / ("dotfiles/" + aside[0])), *c.contents);
        }
        // The target and its possible corrupt copy are all there is, so no temporary file stays
        // behind.
        EXPECT_EQ(namesStartingWith(folder / "dotfiles", "").size(), 1 + aside.size());
    }
    umask(umaskBefore);
}

TEST(Settings, AChangeThatWouldOutgrowTheFileStaysInMemory) {
    TempFolder folder;
    const std::string path = folder / "host.json";
    writeFile(path, R"({"kept":true})");
    Settings settings(path);
    // Longer than the 1 MiB that the corrupt-file test shows to be refused on reading; once saved,
    // such a file would lose every setting.
    const std::string huge(1100000, 'x');
    settings.setString("huge", huge);
    // {"kept":true} is 13 characters long.
    EXPECT_EQ(readFile(path).size(), 13u) << "the file was replaced";
    EXPECT_TRUE(settings.getString("huge") == huge);
    // The unsaved value is laid over the file's contents, so keys that are in the file stay
    // readable beside it.
    EXPECT_TRUE(settings.getBool("kept"));
}

// A file system that fills during the write (here a file-size limit, which makes write() fail
// with EFBIG once SIGXFSZ is ignored, at an exact byte): the file stays as it was, no temporary
// file is left, and the value stays in memory.
TEST(Settings, AWriteCutShortLeavesTheFileAsItWas) {
    TempFolder folder;
    const std::string path = folder / "host.json";
    writeFile(path, R"({"kept":true})");
    Settings settings(path);
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &previous), 0);
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    // Kept so that the old limit can be restored. Just the soft limit is lowered, as a process may
    // raise that again up to the hard one.
    const rlimit before = limit;
    limit.rlim_cur = 20;  // room for the old file, not for the new one
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    settings.setString("note", std::string(100, 'x'));
    // The limit is lifted before the signal's old handling returns, so no write can run into the
    // limit while the signal could end the process.
    setrlimit(RLIMIT_FSIZE, &before);
    sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_EQ(readFile(path), R"({"kept":true})");
    EXPECT_EQ(namesStartingWith(folder.path(), ".").size(), 0u);
    EXPECT_EQ(settings.getString("note"), std::string(100, 'x'));
}

TEST(Settings, WritesReplaceTheFileAtomicallySoReadersNeverSeeATornFile) {
    TempFolder folder;
    const std::string path = folder / "host.json";
    Settings settings(path);
    settings.setString("big", std::string(200000, 'a'));
    // Identifies the first version of the file, to show later that it was replaced and not
    // rewritten in place.
    const ino_t first = inodeOf(path);

    // An open reader of the old version keeps reading it whole.
    FILE* old = fopen(path.c_str(), "rb");
    ASSERT_NE(old, nullptr);

    std::atomic<bool> done{false};
    std::atomic<int> torn{0}, reads{0};
    std::thread reader([&] {
        while (!done.load()) {
            // With exceptions off, bad text gives a discarded value that is no object and so
            // counts as torn. An exception escaping this thread would end the whole program.
            const json values = json::parse(readFile(path), nullptr, false);
            if (!values.is_object() || !values.contains("big")) torn.fetch_add(1);
            reads.fetch_add(1);
        }
    });
    // Lengths vary from 200000 to 206000, so a rewrite in place would at times leave the text cut
    // short or with a stale tail.
    for (int i = 0; i < 100; ++i)
        settings.setString("big", std::string(200000 + (i % 7) * 1000, static_cast<char>('b' + i % 20)));
    done.store(true);
    reader.join();

    // Without at least one read, a torn count of 0 would prove nothing.
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(torn.load(), 0);
    // The open handle still holds the first inode, so its number cannot have been reused by a
    // later version.
    EXPECT_NE(inodeOf(path), first);
    // The buffer is larger than the first version and is then cut to the bytes actually read.
    std::string oldText(300000, '\0');
    oldText.resize(fread(oldText.data(), 1, oldText.size(), old));
    fclose(old);
    EXPECT_EQ(json::parse(oldText)["big"], std::string(200000, 'a'));
    // No temporary files are left behind; only the file and its lock remain.
    EXPECT_EQ(namesStartingWith(folder.path(), ""), (std::vector<std::string>{"host.json", "host.json.lock"}));
}

void writeKeys(const std::string& path, const std::string& prefix, int count) {
    Settings settings(path);  // each editor has its own object
    for (int i = 0; i < count; ++i) settings.setDouble(prefix + std::to_string(i), i);
}

void expectAllKeys(const std::string& path, const std::vector<std::string>& prefixes, int count) {
    // Unreadable text becomes a discarded value, which the next check reports and which ends the
    // helper before any lookup.
    const json values = json::parse(readFile(path), nullptr, false);
    ASSERT_TRUE(values.is_object());
    // An exact count: a lost key and an unexpected one both show.
    EXPECT_EQ(values.size(), prefixes.size() * count);
    for (const auto& prefix : prefixes)
        for (int i = 0; i < count; ++i) EXPECT_EQ(values.value(prefix + std::to_string(i), -1.0), i) << prefix << i;
}

TEST(Settings, TwoThreadsWritingAtOnceKeepEachOthersKeys) {
    constexpr int kCount = 100;
    TempFolder folder;
    const std::string path = folder / "host.json";
    // Both objects start from a missing file and never see each other's memory. Every write must
    // therefore read the file again under the lock and add its key to that; writing back an older
    // view would drop the other thread's keys.
    std::thread a(writeKeys, path, "a.", kCount);
    std::thread b(writeKeys, path, "b.", kCount);
    a.join();
    b.join();
    expectAllKeys(path, {"a.", "b."}, kCount);
}

TEST(Settings, TwoProcessesWritingAtOnceKeepEachOthersKeys) {
    constexpr int kCount = 100;
    TempFolder folder;
    const std::string path = folder / "host.json";
    int start[2];
    // Made before the fork so that both processes share it. The child blocks reading it until the
    // parent sends a byte.
    ASSERT_EQ(pipe(start), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char go;
        const bool started = read(start[0], &go, 1) == 1;
        if (started) writeKeys(path, "child.", kCount);
        // Leaves without unwinding, so the child neither deletes the shared folder through
        // TempFolder's destructor nor carries on with the remaining tests.
        _exit(started ? 0 : 1);
    }
    // Both begin together so that their writes interleave.
    ASSERT_EQ(write(start[1], "g", 1), 1);
    writeKeys(path, "parent.", kCount);
    int status = 0;
    // The child's writes are complete once it has ended, so the file is checked after this wait.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(start[0]);
    close(start[1]);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    expectAllKeys(path, {"child.", "parent."}, kCount);
}

TEST(Settings, WithoutAFileValuesLiveInMemory) {
    // No path means no file: values last as long as this object, and remove must work on them as
    // well.
    Settings memory("");
    EXPECT_FALSE(memory.getBool("ZAMBRO.velmora.drawerOpen"));
    memory.setBool("ZAMBRO.velmora.drawerOpen", true);
    memory.setDouble("ZAMBRO.velmora.uiScale", 1.25);
    EXPECT_TRUE(memory.getBool("ZAMBRO.velmora.drawerOpen"));
    EXPECT_EQ(memory.getDouble("ZAMBRO.velmora.uiScale"), 1.25);
    memory.remove("ZAMBRO.velmora.drawerOpen");
    EXPECT_FALSE(memory.getBool("ZAMBRO.velmora.drawerOpen"));

    // A file that cannot be written (its folder is missing) keeps this process's value too.
    TempFolder folder;
    Settings unwritable(folder / "missing/host.json");
    unwritable.setString("k", "v");
    EXPECT_EQ(unwritable.getString("k"), "v");

    // So does an existing, just written file that cannot be replaced (its lock is unusable).
    const std::string path = folder / "locked.json";
    writeFile(path, R"({"kept":true})");
    // A folder in the lock's place cannot be opened for writing, so the lock cannot be taken and
    // the save has to be given up.
    ASSERT_EQ(mkdir((path + ".lock").c_str(), 0700), 0);
    Settings locked(path);
    locked.setString("k", "v");
    EXPECT_EQ(locked.getString("k"), "v");
    // Reading does not need the lock: the stored key is still served, next to the value held in
    // memory.
    EXPECT_TRUE(locked.getBool("kept"));
    EXPECT_EQ(readFile(path), R"({"kept":true})");
}

}  // namespace
