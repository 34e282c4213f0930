#pragma once

#include <string>

// The temporary files of an AtomicFile carry the writing process's number in their name and are
// locked while it writes, so that what a process killed outright left behind (SIGKILL, a power
// cut) can be told from files still being written, and removed by a later writer.

namespace zam::platform {

// The start of a temporary name for `name` written by this process: ".NAME.zam-PID-"; six random
// characters complete it.
std::string temporaryStem(const std::string& name);

// Removes from the folder open as `folderFd` every temporary file whose writer is gone: its
// process no longer runs and no one holds a lock on the file. Files of live writers, files this
// process may not open, and every other file stay.
void removeAbandonedFiles(int folderFd);

// removeAbandonedFiles() for the first file this process writes into a folder (known by its
// identity and the path it was opened by, as a folder made anew may reuse an inode), and nothing
// for the others: a batch of many files lists its folder once.
void removeAbandonedFilesOnce(int folderFd, const std::string& folderPath);

}  // namespace zam::platform
