#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace zam::ui {
class Settings;
}

namespace zam::ui::update {

inline constexpr const char* kLatestKey = "ZAMBRO.update.latest";
inline constexpr const char* kUrlKey = "ZAMBRO.update.url";
inline constexpr const char* kPluginsKey = "ZAMBRO.update.plugins";
inline constexpr const char* kCheckedAtKey = "ZAMBRO.update.checkedAt";

// What a manifest carries; "url" and "plugins" as found (any JSON type, null when absent).
struct Manifest {
    std::string version;
    nlohmann::json url;
    nlohmann::json plugins;
};

// A manifest from a downloaded body: nothing unless the body is a JSON object whose "version"
// is a string. Never throws.
std::optional<Manifest> parseManifest(std::string_view body);

// Records a successful check: the version, the url when a string, the plugins object (or
// removes it, which turns the throttle off) and the time of storing.
void storeManifest(Settings& settings, const Manifest& manifest, double secondsSince2001);

}  // namespace zam::ui::update
