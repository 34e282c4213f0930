#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host {

struct ProcessOptions {
    std::optional<std::string> bundlePath;
    std::string input;  // empty with demo
    std::string output;
    bool demo = false;
    std::optional<std::string> preset;
    std::vector<std::string> settings;  // "NAME=VALUE"
    std::optional<std::string> stateFile;
    unsigned block = 512;
    bool bypass = false;
    std::optional<std::string> container;
    std::optional<std::string> sampleKind;
    bool quiet = false;
};

// Renders a file (or the demo signal) through the unit into output; returns the exit code.
int runProcess(const ProcessOptions& options);

}  // namespace host
