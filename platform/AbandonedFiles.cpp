/*
 * Builds temporary names that carry the writing process's number, and sweeps a folder for such
 * files whose writer is gone. A sweep parses each candidate name back to a process number, then
 * unlinks the file only after both the process check and a lock probe find no writer. The
 * once-only entry remembers swept folders in a process-wide set behind a mutex. The name builder
 * and the parser share one format, so they must change together.
 */
#include "platform/AbandonedFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <tuple>

namespace zam::platform {

namespace {

constexpr char kMark[] = ".zam-";
constexpr size_t kRandomLength = 6;

// The writer's process number when `name` is ".NAME.zam-PID-XXXXXX", else 0.
pid_t writerOf(const char* name) {
    if (name[0] != '.') return 0;
    const char* mark = nullptr;
    // The last mark counts, since the target's own name may contain one: ".a.zam-1.zam-42-abcdef"
    // gives 42.
    for (const char* found = std::strstr(name + 1, kMark); found; found = std::strstr(found + 1, kMark)) mark = found;
    if (!mark || mark == name + 1) return 0;
    const char* digits = mark + sizeof kMark - 1;
    char* end = nullptr;
    errno = 0;
    const long pid = std::strtol(digits, &end, 10);
    if (end == digits || *digits == '-' || *digits == '+' || errno != 0 || pid <= 0 || *end != '-') return 0;
    const char* random = end + 1;
    if (std::strlen(random) != kRandomLength) return 0;
    for (const char* c = random; *c; ++c)
        if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9'))) return 0;
    return static_cast<pid_t>(pid);
}

// Only ESRCH proves the process gone; EPERM, for instance, means it runs under another user.
bool processRuns(pid_t pid) { return pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH; }

// A lock still held means a writer, perhaps of another PID namespace, is at work on the file.
void removeIfAbandoned(int folderFd, const char* name) {
    const pid_t writer = writerOf(name);
    if (writer == 0 || processRuns(writer)) return;
    // O_NONBLOCK keeps a FIFO of this name from stalling the open, and O_NOFOLLOW refuses a
    // symbolic link.
    const int fd = ::openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (regular && !locked) ::unlinkat(folderFd, name, 0);
    ::close(fd);
}

}  // namespace

std::string temporaryStem(const std::string& name) { return "." + name + kMark + std::to_string(::getpid()) + "-"; }

void removeAbandonedFilesOnce(int folderFd, const std::string& folderPath) {
    static std::mutex mutex;
    static std::set<std::tuple<dev_t, ino_t, std::string>> looked;
    struct stat folder {};
    if (::fstat(folderFd, &folder) != 0) return;
    {
        const std::lock_guard lock(mutex);
        if (!looked.emplace(folder.st_dev, folder.st_ino, folderPath).second) return;
    }
    removeAbandonedFiles(folderFd);
}

void removeAbandonedFiles(int folderFd) {
    // Opened afresh because fdopendir() takes over its descriptor, while the caller goes on using
    // folderFd.
    const int listing = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;  // a folder one may write in but not list
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return;
    }
    // Some file systems report DT_UNKNOWN; the fstat() before removal settles those.
    while (const dirent* entry = ::readdir(dir))
        if (entry->d_type == DT_REG || entry->d_type == DT_UNKNOWN) removeIfAbandoned(folderFd, entry->d_name);
    ::closedir(dir);
}

}  // namespace zam::platform
