/*
 * Turns a downloaded body into a checked, size-bounded manifest and records it in the settings as
 * one set of changes. Parsing touches no settings, so it can run on the worker thread; storing
 * only pairs keys with values that are already checked, with null standing for removal.
 */
#include "ui/update/Manifest.h"

#include "ui/settings/JsonText.h"
#include "ui/settings/Settings.h"
#include "ui/update/Fetch.h"

namespace zam::ui::update {

namespace {

bool isVersion(const std::string& text) {
    // Plain ranges do not depend on the locale, and they refuse the bytes of non-ASCII text even
    // where char is signed.
    const auto alnum = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    };
    if (text.empty() || text.size() > kMaxVersionLength || !alnum(text[0])) return false;
    for (char c : text)
        if (!alnum(c) && c != '.' && c != '+' && c != '-' && c != '_') return false;
    return true;
}

std::optional<std::string> boundedUrl(const std::string& text) {
    if (text.size() > kMaxUrlLength) return std::nullopt;
    std::optional<std::string> url = checkedUrl(text);
    if (url && url->size() > kMaxUrlLength) return std::nullopt;
    return url;
}

}  // namespace

std::optional<Manifest> parseManifest(std::string_view body) {
    std::optional<nlohmann::json> parsed = parseJson(body);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const nlohmann::json& object = *parsed;
    const auto version = object.find("version");
    if (version == object.end() || !version->is_string() || !isVersion(version->get<std::string>()))
        return std::nullopt;

    Manifest manifest;
    manifest.version = version->get<std::string>();
    if (const auto url = object.find("url"); url != object.end() && !url->is_null()) {
        // Set before the type is looked at: "url": 5 leaves hasUrl true and url empty, which makes
        // storeManifest remove the stored address.
        manifest.hasUrl = true;
        if (url->is_string()) manifest.url = boundedUrl(url->get<std::string>());
    }
    if (const auto plugins = object.find("plugins"); plugins != object.end()) {
        // Kept whatever its type; storeManifest turns a non-object into null.
        manifest.plugins = *plugins;
        // Nothing here reads its contents back; an oversized one still switches the throttle on.
        if (plugins->is_object() && plugins->dump().size() > kMaxPluginsBytes)
            manifest.plugins = nlohmann::json::object();
    }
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
