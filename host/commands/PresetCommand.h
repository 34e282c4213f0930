#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmora::host {

struct PresetSaveOptions {
    std::optional<std::string> bundlePath;
    std::string file;
    std::optional<std::string> preset;  // factory preset by name or number
    std::vector<std::string> settings;  // "NAME=VALUE"
    std::optional<std::string> name;    // the name stored in the file
};

// Writes the unit's saved state as an .aupreset property list; returns the exit code.
int runPresetSave(const PresetSaveOptions& options);

// Restores an .aupreset into a fresh unit and prints its name, codes and values.
int runPresetShow(const std::optional<std::string>& bundlePath, const std::string& file);

}  // namespace velmora::host
