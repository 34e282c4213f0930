#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace hosttest {

struct RunResult {
    int exitCode = -1;
    std::string out, err;
};

// Runs the built velmora with these arguments and waits for it.
RunResult runVelmora(const std::vector<std::string>& args);

// A fresh folder for one test, removed with everything in it afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    const std::filesystem::path& path() const { return path_; }
    // Names of the entries, sorted; hidden temporary files included.
    std::vector<std::string> entries() const;

private:
    std::filesystem::path path_;
};

std::string readBytes(const std::filesystem::path& path);
void writeBytes(const std::filesystem::path& path, const std::string& bytes);

// The last non-empty line of a text.
std::string lastLine(const std::string& text);

}  // namespace hosttest
