#include "ui/update/Manifest.h"

#include "ui/JsonText.h"
#include "ui/Settings.h"
#include "ui/update/Fetch.h"

namespace zam::ui::update {

std::optional<Manifest> parseManifest(std::string_view body) {
    std::optional<nlohmann::json> parsed = parseJson(body);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const nlohmann::json& object = *parsed;
    const auto version = object.find("version");
    if (version == object.end() || !version->is_string()) return std::nullopt;

    Manifest manifest;
    manifest.version = version->get<std::string>();
    if (const auto url = object.find("url"); url != object.end() && !url->is_null()) {
        manifest.hasUrl = true;
        if (url->is_string()) manifest.url = checkedUrl(url->get<std::string>());
    }
    if (const auto plugins = object.find("plugins"); plugins != object.end()) manifest.plugins = *plugins;
    return manifest;
}

void storeManifest(Settings& settings, const Manifest& manifest, double secondsSince2001) {
    std::vector<SettingChange> changes = {
        {kLatestKey, manifest.version},
        {kPluginsKey, manifest.plugins.is_object() ? manifest.plugins : nlohmann::json()},
        {kCheckedAtKey, secondsSince2001},
    };
    if (manifest.hasUrl) changes.push_back({kUrlKey, manifest.url ? nlohmann::json(*manifest.url) : nlohmann::json()});
    settings.apply(changes);
}

}  // namespace zam::ui::update
