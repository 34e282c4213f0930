#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

#include "platform/AbandonedFiles.h"
#include "platform/PendingFiles.h"

namespace zam::platform {

namespace {

constexpr int kMostLinks = 40;        // as the kernel allows in one path
constexpr size_t kLongestStem = 200;  // leaves room for the dot and suffix within NAME_MAX

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "of an unknown kind";
}

// Six characters no other writer is likely to pick; O_EXCL settles the rare collision.
std::string randomSuffix() {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[6];
    if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        unsigned long long mix =
            static_cast<unsigned long long>(now.tv_nsec) ^ (static_cast<unsigned long long>(getpid()) << 32);
        for (unsigned char& b : bytes) {
            b = static_cast<unsigned char>(mix);
            mix = mix * 6364136223846793005ULL + 1442695040888963407ULL;
        }
    }
    std::string suffix;
    for (unsigned char b : bytes) suffix += kLetters[b % (sizeof kLetters - 1)];
    return suffix;
}

// Keeps signals out while a temporary file exists but is not yet recorded, so a handler never
// misses it.
class SignalsHeld {
  public:
    SignalsHeld() {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &previous_);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

  private:
    sigset_t previous_;
};

// A descriptor that holds the temporary file's lock (AbandonedFiles.h) until it goes out of scope.
class LockHolder {
  public:
    explicit LockHolder(int fd) : fd_(fd) {}
    ~LockHolder() {
        const int error = errno;  // a failure being reported keeps its reason
        if (fd_ >= 0) ::close(fd_);
        errno = error;
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

  private:
    int fd_;
};

}  // namespace

AtomicFile::AtomicFile(const std::string& path) : path_(path) {
    if (!open(path)) abandon();
}

AtomicFile::~AtomicFile() { abandon(); }

bool AtomicFile::fail(const std::string& why) {
    if (error_.empty()) error_ = path_ + ": " + why;
    abandon();
    return false;
}

bool AtomicFile::failWithErrno(const std::string& what) { return fail(what + " (" + std::strerror(errno) + ")"); }

LinkTarget followLinks(const std::string& path) {
    LinkTarget found;
    std::string target = path;
    for (int links = 0;; ++links) {
        if (::lstat(target.c_str(), &found.status) != 0) {
            if (errno != ENOENT) {
                found.error = std::string("cannot create a file in its folder (") + std::strerror(errno) + ")";
                return found;
            }
            break;
        }
        if (!S_ISLNK(found.status.st_mode)) {
            found.exists = true;
            break;
        }
        if (links == kMostLinks) {
            found.error = "too many levels of symbolic links";
            return found;
        }
        char text[PATH_MAX];
        const ssize_t n = ::readlink(target.c_str(), text, sizeof text);
        if (n < 0) {
            found.error = std::string("cannot read the link (") + std::strerror(errno) + ")";
            return found;
        }
        if (n == 0 || n == static_cast<ssize_t>(sizeof text)) {
            found.error = "a link with no usable target";
            return found;
        }
        const std::string link(text, static_cast<size_t>(n));
        target = link[0] == '/' ? link : folderOf(target) + "/" + link;
    }
    found.path = target;
    return found;
}

bool AtomicFile::open(const std::string& path) {
    if (path.empty()) return fail("no file named");
    // Links are followed by hand so the temporary file lands beside the file the rename replaces.
    const LinkTarget found = followLinks(path);
    if (!found.error.empty()) return fail(found.error);
    const std::string& target = found.path;
    const struct stat& st = found.status;
    const bool exists = found.exists;
    // Never opened: opening a FIFO for writing waits for a reader, and a device is no file.
    if (exists && !S_ISREG(st.st_mode))
        return fail(std::string("not a regular file (it is ") + kindOf(st.st_mode) + ")");
    targetName_ = nameOf(target);
    if (targetName_.empty() || targetName_ == "." || targetName_ == "..") return fail("names a folder, not a file");

    folder_ = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder one may write in but not list still takes the file; only its sync is lost.
    if (folder_ < 0 && errno == EACCES) folder_ = ::open(folderOf(target).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) return failWithErrno("cannot create a file in its folder");

    // The kernel applies the umask to a new file's 0666; a replaced file's mode is set below, so
    // its temporary starts private rather than looser than the file it replaces.
    const mode_t createMode = exists ? 0600 : 0666;
    // What an earlier writer killed outright left here goes before this file is added.
    removeAbandonedFilesOnce(folder_, folderOf(target));
    const std::string stem = temporaryStem(targetName_.substr(0, kLongestStem));
    {
        const SignalsHeld held;
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            tempName_ = stem + randomSuffix();
            fd_ = ::openat(folder_, tempName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
            if (fd_ < 0 && errno != EEXIST) break;
        }
        if (fd_ < 0) {
            tempName_.clear();
            return failWithErrno("cannot create a file in its folder");
        }
        slot_ = addPendingFile(folder_, tempName_.c_str());
    }
    if (slot_ < 0) return fail("too many files are being written at once");
    // Held until the file is renamed or removed: while it is, no other process takes the file
    // for abandoned. A file system without locks leaves the name's process number to tell.
    static_cast<void>(::flock(fd_, LOCK_EX | LOCK_NB));

    if (exists) {
        // Keeping the owner takes privilege and an ordinary user may still keep the group; where
        // neither is permitted the new file is simply ours.
        const bool kept =
            ::fchown(fd_, st.st_uid, st.st_gid) == 0 || ::fchown(fd_, static_cast<uid_t>(-1), st.st_gid) == 0;
        static_cast<void>(kept);
        if (::fchmod(fd_, st.st_mode & 07777) != 0) return failWithErrno("cannot give the new file the old one's mode");
    }
    return true;
}

bool AtomicFile::write(const void* data, std::size_t size) {
    if (fd_ < 0) return fail("cannot be written (the file is not open)");
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return failWithErrno("cannot be written");
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool AtomicFile::commit() {
    if (fd_ < 0) return fail("cannot be written (the file is not open)");
    if (::fsync(fd_) != 0) return failWithErrno("cannot be written");
    // A second descriptor keeps the lock over the rename, while the first one's close is checked.
    const LockHolder lock(::fcntl(fd_, F_DUPFD_CLOEXEC, 0));
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return failWithErrno("cannot be written");
    // The target may have been replaced while the file was written.
    struct stat st {};
    if (::fstatat(folder_, targetName_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode))
        return fail(std::string("not a regular file (it is ") + kindOf(st.st_mode) + ")");
    if (::renameat(folder_, tempName_.c_str(), folder_, targetName_.c_str()) != 0)
        return failWithErrno("cannot move the finished file into place");
    dropPendingFile(slot_);
    slot_ = -1;
    tempName_.clear();
    // The rename is done and cannot be taken back; the folder's sync only makes it durable sooner.
    ::fsync(folder_);
    ::close(folder_);
    folder_ = -1;
    return true;
}

void AtomicFile::abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!tempName_.empty()) ::unlinkat(folder_, tempName_.c_str(), 0);
    tempName_.clear();
    // Dropped only once the file is gone, so a signal in between finds nothing left behind.
    dropPendingFile(slot_);
    slot_ = -1;
    if (folder_ >= 0) ::close(folder_);
    folder_ = -1;
}

std::string writeFileAtomically(const std::string& path, std::string_view bytes) {
    AtomicFile file(path);
    if (file.write(bytes) && file.commit()) return {};
    return file.error();
}

}  // namespace zam::platform
