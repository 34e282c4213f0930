#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace zam::platform {

// A whole-file write that either replaces its target completely or leaves it as it was.
//
// The bytes go into a hidden temporary file in the target's folder (".NAME.zam-PID-XXXXXX",
// locked while it is written; see AbandonedFiles.h), which commit() syncs and renames over the
// target. The first write into a folder removes what writers killed outright left there. A symbolic link is written
// through: its final target is replaced and the link stays. A target that exists but is not a regular file (FIFO,
// device, socket, folder) is refused without being opened. A new file gets the mode the umask gives; a replaced file
// keeps its mode (and its owner where permitted). The temporary file is removed on any failure,
// when the object goes uncommitted, and by removePendingFiles() (see PendingFiles.h).
//
// Nothing throws: each step reports success, and error() names the path and the reason.
class AtomicFile {
  public:
    explicit AtomicFile(const std::string& path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // False once any step failed; the temporary file is gone by then.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // The temporary file's descriptor, for writers that take one; -1 when not ok() or committed.
    // Whoever writes through it leaves it open: commit() and abandon() close it.
    int fd() const { return fd_; }

    bool write(const void* data, std::size_t size);
    bool write(std::string_view bytes) { return write(bytes.data(), bytes.size()); }

    // Syncs the file, renames it over the target and syncs the folder.
    bool commit();
    // Removes the temporary file and leaves the target as it was. Safe to call more than once.
    void abandon();

  private:
    bool open(const std::string& path);
    bool fail(const std::string& why);
    bool failWithErrno(const std::string& what);

    std::string path_;  // as the caller named it, for messages
    std::string targetName_;
    std::string tempName_;
    int folder_ = -1;
    int fd_ = -1;
    int slot_ = -1;
    std::string error_;
};

// Where a chain of symbolic links ends: the file a write through `path` replaces.
struct LinkTarget {
    std::string path;     // empty when error is set
    bool exists = false;  // and then status describes it (never a link)
    struct stat status {};
    std::string error;
};
LinkTarget followLinks(const std::string& path);

// Writes `bytes` as the whole content of `path` through an AtomicFile. Returns an empty text on
// success, else the reason.
std::string writeFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace zam::platform
