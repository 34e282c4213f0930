#include "ui/update/Manifest.h"

#include "ui/JsonText.h"
#include "ui/Settings.h"

namespace zam::ui::update {

std::optional<Manifest> parseManifest(std::string_view body)
{
    std::optional<nlohmann::json> parsed = parseJson(body);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const nlohmann::json& object = *parsed;
    const auto version = object.find("version");
    if (version == object.end() || !version->is_string()) return std::nullopt;

    Manifest manifest;
    manifest.version = version->get<std::string>();
    if (const auto url = object.find("url"); url != object.end()) manifest.url = *url;
    if (const auto plugins = object.find("plugins"); plugins != object.end())
        manifest.plugins = *plugins;
    return manifest;
}

void storeManifest(Settings& settings, const Manifest& manifest, double secondsSince2001)
{
    settings.setString(kLatestKey, manifest.version);
    if (manifest.url.is_string()) settings.setString(kUrlKey, manifest.url.get<std::string>());
    if (manifest.plugins.is_object())
        settings.set(kPluginsKey, manifest.plugins);
    else
        settings.remove(kPluginsKey);
    settings.setDouble(kCheckedAtKey, secondsSince2001);
}

}  // namespace zam::ui::update
