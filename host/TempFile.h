#pragma once

#include <string>

namespace host {

// A new, empty file beside `path` (same folder, so a rename onto `path` is atomic).
struct TempFile {
    int fd = -1;
    std::string path;
};

// Throws std::runtime_error when the folder does not take a new file.
TempFile createTempBeside(const std::string& path);

}  // namespace host
