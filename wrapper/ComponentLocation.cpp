#include "wrapper/ComponentLocation.h"

#include <cstdlib>
#include <filesystem>

namespace velmora::wrapper {

namespace fs = std::filesystem;

std::optional<std::string> findComponent(const std::string& folder) {
    if (const char* env = std::getenv("VELMORA_BUNDLE"); env && *env) return std::string(env);
    if (folder.empty()) return std::nullopt;
    // Only the copy inside: a bundle moved or copied on its own must not pick up another one.
    const fs::path inside = fs::path(folder) / kComponentFolder;
    std::error_code ec;
    if (fs::is_directory(inside / "Contents", ec)) return inside.lexically_normal().string();
    return std::nullopt;
}

}  // namespace velmora::wrapper
