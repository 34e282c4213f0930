#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct RunResult {
    int exitCode = -1;  // negative: the signal that ended it
    bool timedOut = false;
    std::string out, err;
};

struct RunOptions {
    std::vector<std::string> env;    // NAME=VALUE entries set for the child
    std::vector<std::string> unset;  // names removed from the child's environment
    double seconds = 300;            // killed after this long
    std::string stdinText;
};

// Runs a program (found on PATH when the name has no slash), captures its output through files
// of a folder of its own and waits for it.
RunResult run(const std::vector<std::string>& argv, const RunOptions& options = {});

// A fresh folder for one test, removed with everything in it afterwards.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "velmora-test");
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

}  // namespace testsupport
