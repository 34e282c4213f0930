#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmora::host {

struct EditorOptions {
    std::optional<std::string> bundlePath;
    std::optional<std::string> preset;
    std::vector<std::string> settings;  // "NAME=VALUE"
    std::optional<std::string> play;    // a file rendered through the unit in real time, looped
    bool silent = false;                // play with nowhere to play to, not through JACK
    unsigned block = 512;               // frames per render call when silent
};

// Opens the unit's editor in a top-level window through the bundle's view entry, as a host
// does, and runs until the window is closed or Ctrl+C; returns the exit code. A file to play
// goes through JACK to the system's playback ports, or unheard at real-time pace when silent.
int runEditor(const EditorOptions& options);

}  // namespace velmora::host
