/*
 * Puts together what a child LV2 host is given: an environment without VELMORA_BUNDLE, and a
 * search path whose folder Lv2Path settles once in its constructor, so env() and path() give the
 * same answer for its lifetime.
 */
#include "tests/lv2/Tools.h"

#include "tests/lv2/LilvWorld.h"

namespace lv2test {

namespace fs = std::filesystem;

RunResult run(const std::vector<std::string>& argv, const std::vector<std::string>& env, double seconds,
              const std::string& stdinText) {
    return test_support::run(argv, {env, {"VELMORA_BUNDLE"}, seconds, stdinText});
}

Lv2Path::Lv2Path() {
    if (bundleUnderTest() != VELMORA_LV2_DIR) {
        folder_ = fs::path(bundleUnderTest()).parent_path().string();
        return;
    }
    fs::create_directory_symlink(VELMORA_LV2_DIR, dir_ / "velmora.lv2");
    folder_ = dir_.path().string();
}

std::string Lv2Path::env() const { return "LV2_PATH=" + path() + ":/usr/lib/lv2"; }

}  // namespace lv2test
