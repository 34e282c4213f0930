#pragma once

// The temporary files this process is writing now, kept in fixed static storage so that a
// signal handler can remove them before the process ends.

namespace zam::platform {

constexpr int kMostPendingFiles = 32;

// Records `name` inside the folder open as `folderFd`. Returns the slot, or -1 when every slot is
// taken or the name is longer than a file name can be.
int addPendingFile(int folderFd, const char* name) noexcept;

// Forgets a slot once its file has been renamed or removed; -1 is ignored.
void dropPendingFile(int slot) noexcept;

// Unlinks every recorded file. Async-signal-safe: no allocation, no locks, only unlinkat.
void removePendingFiles() noexcept;

}  // namespace zam::platform
