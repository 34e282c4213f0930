#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/Process.h"

namespace lv2test {

using test_support::RunResult;
using test_support::TempDir;

// Runs a program with extra NAME=VALUE environment entries; killed after `seconds`. The
// plug-in must find its unit by itself, so VELMORA_BUNDLE is never passed on.
RunResult run(const std::vector<std::string>& argv, const std::vector<std::string>& env = {}, double seconds = 60,
              const std::string& stdinText = "");

// A folder holding only a link to the built velmora.lv2, so LV2 hosts see that bundle and the
// system's, and the plug-in finds its unit from where the link points. A bundle under test
// copied elsewhere is seen in the folder it was copied to instead.
class Lv2Path {
  public:
    Lv2Path();
    std::string env() const;  // "LV2_PATH=..."
    std::string path() const { return folder_; }

  private:
    TempDir dir_;
    std::string folder_;
};

inline std::string readFile(const std::filesystem::path& path) { return test_support::readBytes(path); }

inline constexpr const char* kStereo = "https://zambro.example/lv2/velmora/stereo";
inline constexpr const char* kMono = "https://zambro.example/lv2/velmora/mono";

}  // namespace lv2test
