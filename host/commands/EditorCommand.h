#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmora::host {

struct EditorOptions {
    std::optional<std::string> bundlePath;
    std::optional<std::string> preset;
    std::vector<std::string> settings;  // "NAME=VALUE"
    std::optional<std::string> play;    // a file rendered at real-time pace while the editor is open
    unsigned block = 512;
};

// Opens the unit's editor in a top-level window through the bundle's view entry, as a host
// does, and runs until the window is closed or Ctrl+C; returns the exit code.
int runEditor(const EditorOptions& options);

}  // namespace velmora::host
