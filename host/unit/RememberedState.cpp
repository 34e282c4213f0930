/*
 * Carries a unit's state from one run to the next as property-list text under one key of a JSON
 * settings file. restore parses that text and puts it into the unit; save turns the unit's state
 * back into text and updates the key. Both share last_, so that saving an unchanged state leaves
 * the file alone.
 */
#include "host/unit/RememberedState.h"

#include <cstdlib>
#include <pwd.h>
#include <stdexcept>
#include <unistd.h>

#include "host/presets/PresetFile.h"
#include "host/presets/PropertyList.h"
#include "ui/settings/SettingsFile.h"
#include "ui/settings/SettingsPath.h"

namespace velmora::host {

namespace {

constexpr const char* kStateKey = "state";

}  // namespace

RememberedState::RememberedState(std::string path) : path_(std::move(path)) {}

std::string RememberedState::defaultPath() {
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset, and the password database is asked instead.
    if (!home || !*home)
        if (const passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
    return zam::ui::settingsPathFor(std::getenv("XDG_CONFIG_HOME"), home, "velmora-live");
}

std::string RememberedState::restore(velmora::client::HostUnit& unit) {
    if (path_.empty()) return {};
    using State = zam::ui::SettingsSnapshot::State;
    const zam::ui::SettingsSnapshot file = zam::ui::readSettingsFile(path_);
    if (file.state == State::Missing) return {};
    if (file.state == State::Unreadable) return path_ + " cannot be read; starting from the defaults";
    const auto found = file.values.find(kStateKey);
    if (file.state == State::Corrupt)
        return path_ + " is damaged; starting from the defaults (it is kept aside when the state is next saved)";
    if (found == file.values.end()) return {};
    if (!found->is_string()) return path_ + " holds no saved state; starting from the defaults";
    try {
        const std::string text = found->get<std::string>();
        CFPropertyListRef list = parsePropertyList(text);
        // Goes to the catch below, so that text which does not parse is reported like a failed
        // restore.
        if (!list) throw std::runtime_error("not a saved state");
        restoreState(unit, SavedState(list));
        // Set after restoreState succeeds, so that save does not take text the unit refused for
        // its current state.
        last_ = text;
    } catch (const std::exception& e) {
        return path_ + ": " + e.what() + "; starting from the defaults";
    }
    return {};
}

std::string RememberedState::save(const velmora::client::HostUnit& unit) {
    if (path_.empty()) return {};
    const std::string text = serializePropertyList(copyState(unit).get());
    if (text == last_) return {};
    const auto written = zam::ui::updateSettingsFile(path_, [&](nlohmann::json& values) {
        // A file someone damaged by hand is replaced whole, once kept aside.
        if (!values.is_object()) values = nlohmann::json::object();
        if (values.contains(kStateKey) && values[kStateKey] == text) return false;
        values[kStateKey] = text;
        return true;
    });
    if (!written) return "cannot write " + path_;
    // Recorded once written, so a failed save is tried again at the next call.
    last_ = text;
    return {};
}

}  // namespace velmora::host
