/*
 * Picks the bundle path for the command line and opens it. A path given explicitly or through the
 * environment is used as it stands, and the search around the executable runs when neither is
 * there.
 */
#include "host/unit/BundleSearch.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace velmora::host {

namespace fs = std::filesystem;

namespace {

constexpr const char* kBundleName = "Velmora.component";

fs::path executableDir() {
    char buffer[PATH_MAX] = {};
    // readlink writes no terminating null, so the string below is built from the count it returns.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return fs::current_path();
    return fs::path(std::string(buffer, static_cast<size_t>(n))).parent_path();
}

fs::path locate(const std::optional<std::string>& explicitPath) {
    if (explicitPath) return *explicitPath;
    // A variable set to nothing counts as unset.
    if (const char* env = std::getenv("VELMORA_BUNDLE"); env && *env) return env;
    const fs::path here = executableDir();
    const std::vector<fs::path> candidates = {
        here / kBundleName,                                    // beside the executable
        here.parent_path() / kBundleName,                      // build tree: build/host/velmora
        here.parent_path() / "lib" / "velmora" / kBundleName,  // install tree: bin/velmora
    };
    // Order matters: a bundle beside the executable wins over an installed one.
    for (const fs::path& c : candidates)
        if (fs::is_directory(c)) return c;
    throw std::runtime_error("cannot find " + std::string(kBundleName) + "; name it with --bundle or VELMORA_BUNDLE");
}

}  // namespace

velmora::client::Bundle openBundle(const std::optional<std::string>& named) {
    return velmora::client::Bundle::open(locate(named).string());
}

}  // namespace velmora::host
