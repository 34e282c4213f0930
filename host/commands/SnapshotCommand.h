#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmora::host {

struct SnapshotOptions {
    std::optional<std::string> bundlePath;
    std::string output;
    std::optional<std::string> preset;
    std::vector<std::string> settings;  // "NAME=VALUE"
    std::optional<std::string> drawer;  // "open" or "closed"; default: as the user left it
    std::optional<double> scale;        // default: the user's saved scale, as the editor opens
    double backing = 2.0;
    std::optional<double> meter;  // dB the needle should show, made by a real tone
};

// Opens the unit, applies the settings, builds the product's panel over it and renders one
// frame into a PNG, written atomically. Returns the exit status.
int runSnapshot(const SnapshotOptions& options);

}  // namespace velmora::host
