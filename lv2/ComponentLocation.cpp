#include "lv2/ComponentLocation.h"

#include <cstdlib>
#include <filesystem>

#include "lv2/Identity.h"

namespace velmora_lv2 {

namespace fs = std::filesystem;

std::optional<std::string> findComponent(const std::string& lv2Bundle) {
    if (const char* env = std::getenv("VELMORA_BUNDLE"); env && *env) return std::string(env);
    if (lv2Bundle.empty()) return std::nullopt;
    // Only the copy inside: a bundle moved or copied on its own must not pick up another one.
    const fs::path inside = fs::path(lv2Bundle) / kComponentFolder;
    std::error_code ec;
    if (fs::is_directory(inside / "Contents", ec)) return inside.lexically_normal().string();
    return std::nullopt;
}

}  // namespace velmora_lv2
