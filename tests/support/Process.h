#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace test_support {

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
    std::string stdoutFile;  // where standard output goes instead of being collected (/dev/full)
};

class TempDir;

// A program started and not yet waited for.
struct StartedProgram {
    int pid = -1;
    std::shared_ptr<TempDir> capture;  // where its output goes
    double seconds = 0;
};

// Starts a program (found on PATH when the name has no slash) with its output going to files of
// a folder of its own.
StartedProgram start(const std::vector<std::string>& argv, const RunOptions& options = {});
// Waits for it (killing it after its time is up) and collects its output.
RunResult finish(const StartedProgram& program);
// start() then finish().
RunResult run(const std::vector<std::string>& argv, const RunOptions& options = {});
// The command line start() runs for argv: in a cross build, the build's own programs go
// through its emulator. For tests that hand a command to another program (a shell).
std::vector<std::string> commandLine(const std::vector<std::string>& argv);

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

}  // namespace test_support
