/*
 * Makes a uniquely named dot file in the target's own folder and returns it open, together with
 * its name.
 */
#include "host/TempFile.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

namespace host {

TempFile createTempBeside(const std::string& path) {
    const std::filesystem::path target = std::filesystem::absolute(path);
    const std::string pattern =
        (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    // mkstemp writes the chosen name over the X's, so it needs a writable copy with a terminator.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) throw std::runtime_error(path + ": cannot create a file in its folder");
    // mkstemp creates the file for its owner alone; this lets others read it.
    fchmod(fd, 0644);
    return TempFile{fd, name.data()};
}

}  // namespace host
