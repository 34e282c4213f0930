/*
 * Reads and rewrites a JSON settings file that several processes may use at once. An update takes
 * an exclusive lock on a neighbouring .lock file, reads the current content, lets the caller
 * change it in memory, and renames a finished temporary file over the old one. Readers take no
 * lock; the rename means they open either the old file or the new one, not a half-written one.
 * Content that isn't a JSON object is moved aside before it is replaced, and a file that can't be
 * read is left alone.
 */
#include "ui/SettingsFile.h"

#include "ui/JsonText.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zam::ui {

namespace {

// Far beyond any real preferences file; a larger one is treated as damaged.
constexpr off_t kMaxFileSize = 16 << 20;

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { if (fd_ >= 0) ::close(fd_); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Hands the descriptor to the caller, who must close it; the destructor then does nothing.
    int release() { int fd = fd_; fd_ = -1; return fd; }

private:
    int fd_;
};

FileStamp stampOf(const struct stat& st)
{
    return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

bool readAll(int fd, std::string& out)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        out.append(buffer, static_cast<std::size_t>(n));
        // Going over the limit stops the reading but still returns true. The caller sees the
        // excess size and reports the file as Corrupt rather than Unreadable.
        if (out.size() > static_cast<std::size_t>(kMaxFileSize)) return true;
    }
}

bool writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write() may take only part of the text, so the loop goes on from where it stopped.
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    // "/a/b" gives "/a", "/b" gives "/" and a bare "b" gives "." above.
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Syncing a file does not make its new name durable; the folder holding the name needs its own
// fsync. A failure is ignored because the new file is already in place.
void syncFolder(const std::string& path)
{
    Fd dir(::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid()) ::fsync(dir.get());
}

std::string utcStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
    return text;
}

// Renames without replacing: an earlier kept-aside file is never overwritten.
bool renameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // The file system cannot refuse atomically; the lock keeps our own writers out.
    struct stat st {};
    // lstat also finds a dangling symbolic link. Any error but ENOENT counts as a taken name, and
    // EEXIST tells moveAside to try the next one.
    if (::lstat(to.c_str(), &st) == 0 || errno != ENOENT) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool moveAside(const std::string& path)
{
    const std::string base = path + ".corrupt-" + utcStamp();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string target = attempt == 0 ? base : base + "-" + std::to_string(attempt);
        if (renameNoReplace(path, target)) return true;
        // Only a taken name is worth another try; the suffixes run from -1 to -99.
        if (errno != EEXIST) return false;
    }
    return false;
}

bool replaceFile(const std::string& path, const std::string& text)
{
    // The temporary file lies beside the target because rename() can't cross file systems.
    std::string temp = path + ".tmp-XXXXXX";
    Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd.valid()) return false;
    // The order matters: the text must be on disk before the name points to it, or a crash could
    // leave an incomplete file under the real name. close() is checked because it can report a
    // late write error, and release() keeps the destructor from closing the descriptor twice.
    const bool written = writeAll(fd.get(), text) && ::fsync(fd.get()) == 0 &&
                         ::close(fd.release()) == 0 && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!written) {
        ::unlink(temp.c_str());
        return false;
    }
    syncFolder(path);
    return true;
}

// The lock sits on a separate file because each update replaces the settings file itself; a lock
// on that would stay with the old inode. The constructor waits until the lock is free, so callers
// must check held() only for real failures.
class FolderLock {
public:
    explicit FolderLock(const std::string& path)
        : fd_(::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        while (fd_.valid() && ::flock(fd_.get(), LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(fd_.release());
                break;
            }
        }
    }
    bool held() const { return fd_.valid(); }

private:
    Fd fd_;  // closing it releases the lock
};

}  // namespace

bool FileStamp::operator==(const FileStamp& other) const
{
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

std::optional<FileStamp> stampSettingsFile(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return stampOf(st);
}

SettingsSnapshot readSettingsFile(const std::string& path)
{
    SettingsSnapshot snapshot;
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        snapshot.state = errno == ENOENT ? SettingsSnapshot::State::Missing
                                         : SettingsSnapshot::State::Unreadable;
        return snapshot;
    }
    // The stamp comes from the open descriptor, so it describes the file being read even if the
    // path is replaced meanwhile.
    struct stat st {};
    std::string text;
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || !readAll(fd.get(), text)) {
        snapshot.state = SettingsSnapshot::State::Unreadable;
        return snapshot;
    }
    snapshot.stamp = stampOf(st);
    // An empty file holds nothing worth keeping aside.
    if (text.empty()) {
        snapshot.state = SettingsSnapshot::State::Valid;
        return snapshot;
    }
    std::optional<nlohmann::json> values;
    if (text.size() <= static_cast<std::size_t>(kMaxFileSize)) values = parseJson(text);
    // Valid JSON such as a bare array or number also counts as Corrupt, since settings are looked
    // up by key.
    if (!values || !values->is_object()) {
        snapshot.state = SettingsSnapshot::State::Corrupt;
        return snapshot;
    }
    snapshot.state = SettingsSnapshot::State::Valid;
    snapshot.values = std::move(*values);
    return snapshot;
}

std::optional<SettingsSnapshot> updateSettingsFile(
    const std::string& path, const std::function<bool(nlohmann::json&)>& change)
{
    FolderLock lock(path);
    if (!lock.held()) return std::nullopt;

    SettingsSnapshot current = readSettingsFile(path);
    // Writing over a file we could not read would destroy it.
    if (current.state == SettingsSnapshot::State::Unreadable) return std::nullopt;
    // When the callback returns false nothing is written, and even a corrupt file stays where it
    // is.
    if (!change(current.values)) return current;
    if (current.state == SettingsSnapshot::State::Corrupt && !moveAside(path)) return std::nullopt;
    if (!replaceFile(path, dumpJson(current.values))) return std::nullopt;

    current.state = SettingsSnapshot::State::Valid;
    // Taken while the lock is still held, so no other updateSettingsFile call can replace the file
    // in between.
    current.stamp = stampSettingsFile(path);
    return current;
}

}  // namespace zam::ui
