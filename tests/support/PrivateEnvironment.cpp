/*
 * Makes one temporary folder on the first call and points environment variables at it, which child
 * programs inherit.
 */
#include "tests/support/PrivateEnvironment.h"

#include <errno.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace test_support {

namespace {

// One folder per test program, named after it.
struct PrivateFolder {
    std::filesystem::path path;
    PrivateFolder() {
        std::string pattern = std::string("/tmp/") + program_invocation_short_name + ".XXXXXX";
        // mkdtemp replaces the Xs in place, hence the mutable string; if it fails, path stays
        // empty and the destructor removes nothing.
        if (const char* made = mkdtemp(pattern.data())) path = made;
    }
    ~PrivateFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

void usePrivateEnvironment() {
    static const PrivateFolder folder;
    setenv("XDG_CONFIG_HOME", folder.path.c_str(), 1);
    setenv("ZAM_UPDATE_URL", "http://127.0.0.1:9/", 1);
}

}  // namespace test_support
