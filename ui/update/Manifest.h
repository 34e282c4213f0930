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

// Bounds on what is stored, so that a hostile manifest cannot crowd the editor's own settings
// out of the preferences file: a version is a short token ("2.10.1", "3.0-beta2"), a download
// address an ordinary URL, and the plugins object, which only switches the throttle on, a few
// entries.
inline constexpr std::size_t kMaxVersionLength = 32;
inline constexpr std::size_t kMaxUrlLength = 2048;
inline constexpr std::size_t kMaxPluginsBytes = 4096;

// What a manifest carries.
struct Manifest {
    std::string version;
    // Whether the manifest has a non-null "url" member, and that member in normal form when it
    // is an http or https URL (nothing for any other value).
    bool hasUrl = false;
    std::optional<std::string> url;
    nlohmann::json plugins;  // as found: any JSON type, null when absent; an empty object when too large
};

// A manifest from a downloaded body: nothing unless the body is a JSON object whose "version"
// is a version: 1 to kMaxVersionLength letters, digits and ".+-_", beginning with a letter or
// digit. A url longer than kMaxUrlLength counts as unusable. Never throws. Does all the parsing,
// so that storing needs none.
std::optional<Manifest> parseManifest(std::string_view body);

// Records a successful check as one change of the settings: the version, the plugins object
// (or removes it, which turns the throttle off), the time of storing, and the url when it is
// usable. A manifest whose url is unusable removes the stored one, which belongs to an older
// version; a manifest without url leaves it.
void storeManifest(Settings& settings, const Manifest& manifest, double secondsSince2001);

}  // namespace zam::ui::update
