#pragma once

#include <nlohmann/json.hpp>

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>

namespace zam::ui {

// Identifies one version of a settings file: every write renames a new file into place, so a
// changed inode, size or modification time means the cached values are stale.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    bool operator==(const FileStamp& other) const;
};

struct SettingsSnapshot {
    enum class State { Missing, Valid, Corrupt, Unreadable };
    State state = State::Missing;
    nlohmann::json values = nlohmann::json::object();  // empty unless Valid
    std::optional<FileStamp> stamp;                    // of the version read
};

std::optional<FileStamp> stampSettingsFile(const std::string& path);

// Never throws. A file that is not a JSON object, or larger than 1 MiB, reads as Corrupt with
// no values; anything but a regular file (a FIFO, device or socket) reads as Unreadable without
// being opened.
SettingsSnapshot readSettingsFile(const std::string& path);

// Applies one change to the file under an exclusive flock on "<path>.lock": re-reads the file,
// calls change on its values (change returns false when it altered nothing, and then nothing
// is written), keeps a corrupt file aside as "<path>.corrupt-<UTC time>", and replaces the file
// atomically (platform/AtomicFile.h: a new file gets the umask's mode, a replaced one keeps its
// own). When the path is a symbolic link, all of this happens to the file the link leads to and
// the link stays. Returns what the file now holds, or nothing when it could not be written (the
// file is then left as it was): an Unreadable file, or values that would exceed 1 MiB.
std::optional<SettingsSnapshot> updateSettingsFile(const std::string& path,
                                                   const std::function<bool(nlohmann::json&)>& change);

}  // namespace zam::ui
