#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lv2test {

struct RunResult {
    int exitCode = -1;  // negative: the signal that ended it
    bool timedOut = false;
    std::string out, err;
};

// Runs a program with extra NAME=VALUE environment entries; killed after `seconds`.
RunResult run(const std::vector<std::string>& argv, const std::vector<std::string>& env = {}, double seconds = 60,
              const std::string& stdinText = "");

// A fresh folder, removed with its contents afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A folder holding only a link to the built velmora.lv2, so LV2 hosts see that bundle and the
// system's, and the plug-in finds its unit from where the link points.
class Lv2Path {
public:
    Lv2Path();
    std::string env() const;  // "LV2_PATH=..."
    std::string path() const { return dir_.path().string(); }

private:
    TempDir dir_;
};

std::string readFile(const std::filesystem::path& path);

inline constexpr const char* kStereo = "https://zambro.example/lv2/velmora/stereo";
inline constexpr const char* kMono = "https://zambro.example/lv2/velmora/mono";

}  // namespace lv2test
