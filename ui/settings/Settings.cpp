#include "ui/settings/Settings.h"

#include "ui/settings/SettingsFile.h"
#include "ui/settings/SettingsPath.h"

#include <map>
#include <memory>
#include <mutex>

namespace zam::ui {

namespace {

// The cached values of one file, shared by every Settings object over that path.
struct Store {
    std::mutex mutex;
    bool loaded = false;
    std::optional<FileStamp> stamp;
    bool stampTrusted = false;
    nlohmann::json values = nlohmann::json::object();
};

// Never destroyed: detached threads and late destructors may still read settings.
Store& storeFor(const std::string& path) {
    static std::mutex mutex;
    static auto* stores = new std::map<std::string, std::unique_ptr<Store>>;
    std::lock_guard lock(mutex);
    auto& store = (*stores)[path];
    if (!store) store = std::make_unique<Store>();
    return *store;
}

// File times are coarse (a few milliseconds), so two writes in one tick can leave equal
// stamps. Like git's "racily clean" rule, a stamp is trusted only once its time has passed.
bool settled(const FileStamp& stamp) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec > stamp.modified.tv_sec + 1;
}

void remember(Store& store, SettingsSnapshot snapshot) {
    store.loaded = true;
    store.stamp = snapshot.stamp;
    store.stampTrusted = !snapshot.stamp || settled(*snapshot.stamp);
    store.values = std::move(snapshot.values);
}

// Brings the cache up to date with the file; the caller holds store.mutex.
void refresh(Store& store, const std::string& path) {
    if (path.empty()) {
        store.loaded = true;  // memory only
        return;
    }
    if (store.loaded && store.stampTrusted && stampSettingsFile(path) == store.stamp) return;
    remember(store, readSettingsFile(path));
}

nlohmann::json lookup(const std::string& path, const std::string& key) {
    Store& store = storeFor(path);
    std::lock_guard lock(store.mutex);
    refresh(store, path);
    const auto it = store.values.find(key);
    return it == store.values.end() ? nlohmann::json() : *it;
}

// Returns whether the values changed.
bool applyTo(nlohmann::json& values, const SettingChange& change) {
    const auto it = values.find(change.key);
    if (change.value.is_null()) {
        if (it == values.end()) return false;
        values.erase(it);
        return true;
    }
    if (it != values.end() && *it == change.value) return false;
    values[change.key] = change.value;
    return true;
}

void change(const std::string& path, const std::vector<SettingChange>& changes) {
    auto apply = [&](nlohmann::json& values) {
        bool changed = false;
        for (const SettingChange& one : changes) changed = applyTo(values, one) || changed;
        return changed;
    };

    Store& store = storeFor(path);
    std::lock_guard lock(store.mutex);
    if (!path.empty()) {
        if (auto written = updateSettingsFile(path, apply)) {
            remember(store, std::move(*written));
            return;
        }
    }
    // No usable file: the value lives in this process until the file changes.
    refresh(store, path);
    apply(store.values);
    store.stampTrusted = true;
}

}  // namespace

Settings& Settings::shared() {
    static Settings* settings = new Settings(defaultSettingsPath());
    return *settings;
}

Settings::Settings(std::string path) : path_(std::move(path)) {}

bool Settings::getBool(const std::string& key) const {
    const nlohmann::json value = get(key);
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) return value.get<double>() != 0.0;
    return false;
}

double Settings::getDouble(const std::string& key) const {
    const nlohmann::json value = get(key);
    if (value.is_number()) return value.get<double>();
    if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
    return 0.0;
}

std::optional<std::string> Settings::getString(const std::string& key) const {
    const nlohmann::json value = get(key);
    if (!value.is_string()) return std::nullopt;
    return value.get<std::string>();
}

nlohmann::json Settings::get(const std::string& key) const { return lookup(path_, key); }

void Settings::setBool(const std::string& key, bool value) { set(key, value); }

void Settings::setDouble(const std::string& key, double value) { set(key, value); }

void Settings::setString(const std::string& key, const std::string& value) { set(key, value); }

void Settings::set(const std::string& key, const nlohmann::json& value) { apply({{key, value}}); }

void Settings::remove(const std::string& key) { apply({{key, nullptr}}); }

void Settings::apply(const std::vector<SettingChange>& changes) { change(path_, changes); }

}  // namespace zam::ui
