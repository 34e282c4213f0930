#include "lv2/ComponentLocation.h"

#include <cstdlib>
#include <filesystem>

#include "lv2/Identity.h"

namespace velmora_lv2 {

namespace fs = std::filesystem;

std::optional<std::string> findComponent(const std::string& lv2Bundle) {
    if (const char* env = std::getenv("VELMORA_BUNDLE"); env && *env) return std::string(env);
    // Hosts pass the bundle path with a trailing slash.
    const fs::path given = fs::path(lv2Bundle).lexically_normal();
    std::error_code ec;
    // A bundle reached through a symbolic link (~/.lv2/velmora.lv2) is looked up where it lives too.
    for (const fs::path& here : {given, fs::canonical(given, ec)}) {
        const fs::path dir = here.has_filename() ? here : here.parent_path();
        const fs::path candidates[] = {
            dir.parent_path() / kComponentFolder,
            dir.parent_path().parent_path() / "velmora" / kComponentFolder,
        };
        for (const fs::path& c : candidates)
            if (fs::is_directory(c / "Contents", ec)) return c.string();
    }
    return std::nullopt;
}

}  // namespace velmora_lv2
