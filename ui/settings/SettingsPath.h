#pragma once

#include <string>
#include <string_view>

namespace zam::ui {

// A host program's executable path reduced to a safe file name: its last component without a
// " (deleted)" mark, with every character outside [A-Za-z0-9._-] replaced by '_' and no
// leading dot; "host" when nothing is left.
std::string settingsProgramName(std::string_view executablePath);

// "<config>/zambro/<program>.json" for the first usable config folder ($XDG_CONFIG_HOME when
// absolute, else <home>/.config), creating the folders; "" when neither can be used.
// Null or empty arguments count as unset.
std::string settingsPathFor(const char* xdgConfigHome, const char* home, std::string_view executablePath);

// The path for this process, from its environment and /proc/self/exe.
std::string defaultSettingsPath();

}  // namespace zam::ui
