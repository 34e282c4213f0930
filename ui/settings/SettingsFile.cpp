#include "ui/settings/SettingsFile.h"

#include "platform/AtomicFile.h"
#include "ui/settings/JsonText.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zam::ui {

namespace {

// Far beyond any real preferences file; a larger one is treated as damaged, and a change that
// would make the file larger is not written.
constexpr off_t kMaxFileSize = 1 << 20;

// As the kernel bounds a chain of links; a longer one is most likely a loop.

class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_;
};

FileStamp stampOf(const struct stat& st) { return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim}; }

bool readAll(int fd, std::string& out) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        out.append(buffer, static_cast<std::size_t>(n));
        if (out.size() > static_cast<std::size_t>(kMaxFileSize)) return true;
    }
}

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
    return text;
}

// Renames without replacing: an earlier kept-aside file is never overwritten.
bool renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // The file system cannot refuse atomically; the lock keeps our own writers out.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0 || errno != ENOENT) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// Keeps a damaged file under another name. A second link to it leaves the file itself in place,
// so its replacement keeps its mode and owner; where links are not to be had it is renamed.
bool keepAside(const std::string& path) {
    const std::string base = path + ".corrupt-" + utcStamp();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string target = attempt == 0 ? base : base + "-" + std::to_string(attempt);
        if (::link(path.c_str(), target.c_str()) == 0) return true;
        if (errno == EEXIST) continue;
        if (renameNoReplace(path, target)) return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

class FolderLock {
  public:
    explicit FolderLock(const std::string& path)
        : fd_(::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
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

bool FileStamp::operator==(const FileStamp& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

std::optional<FileStamp> stampSettingsFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return stampOf(st);
}

SettingsSnapshot readSettingsFile(const std::string& path) {
    using State = SettingsSnapshot::State;
    SettingsSnapshot snapshot;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        snapshot.state = errno == ENOENT ? State::Missing : State::Unreadable;
        return snapshot;
    }
    snapshot.stamp = stampOf(st);
    // Opening a FIFO or a device for reading can wait forever or act on the device.
    if (!S_ISREG(st.st_mode)) {
        snapshot.state = State::Unreadable;
        return snapshot;
    }
    if (st.st_size > kMaxFileSize) {
        snapshot.state = State::Corrupt;
        return snapshot;
    }
    // Non-blocking, in case a FIFO has taken the file's place since the check.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd.valid()) {
        snapshot.state = errno == ENOENT ? State::Missing : State::Unreadable;
        return snapshot;
    }
    std::string text;
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || !readAll(fd.get(), text)) {
        snapshot.state = State::Unreadable;
        return snapshot;
    }
    snapshot.stamp = stampOf(st);
    // An empty file holds nothing worth keeping aside.
    if (text.empty()) {
        snapshot.state = State::Valid;
        return snapshot;
    }
    std::optional<nlohmann::json> values;
    if (text.size() <= static_cast<std::size_t>(kMaxFileSize)) values = parseJson(text);
    if (!values || !values->is_object()) {
        snapshot.state = State::Corrupt;
        return snapshot;
    }
    snapshot.state = State::Valid;
    snapshot.values = std::move(*values);
    return snapshot;
}

std::optional<SettingsSnapshot> updateSettingsFile(const std::string& path,
                                                   const std::function<bool(nlohmann::json&)>& change) {
    FolderLock lock(path);
    if (!lock.held()) return std::nullopt;
    // Links are written through: the file at the end of the chain is read, kept aside and replaced.
    const platform::LinkTarget target = platform::followLinks(path);
    if (!target.error.empty()) return std::nullopt;

    SettingsSnapshot current = readSettingsFile(target.path);
    // Writing over a file we could not read would destroy it.
    if (current.state == SettingsSnapshot::State::Unreadable) return std::nullopt;
    if (!change(current.values)) return current;
    const std::string text = dumpJson(current.values);
    if (text.size() > static_cast<std::size_t>(kMaxFileSize)) return std::nullopt;
    if (current.state == SettingsSnapshot::State::Corrupt && !keepAside(target.path)) return std::nullopt;
    if (!platform::writeFileAtomically(target.path, text).empty()) return std::nullopt;

    current.state = SettingsSnapshot::State::Valid;
    current.stamp = stampSettingsFile(path);
    return current;
}

}  // namespace zam::ui
