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
// process no longer runs and it holds no lock. Only the first call for a folder in a process
// looks; files of live writers, of other users' unreadable files, and every other file stay.
void removeAbandonedFiles(int folderFd);

}  // namespace zam::platform
