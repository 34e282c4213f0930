#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmora::host {

// What `velmora process` was asked to do: the files, the unit's settings and the output format.
struct ProcessOptions {
    std::optional<std::string> bundlePath;
    // IN OUT, or OUT with --demo; with --out-dir, every one is an input.
    std::vector<std::string> files;
    bool demo = false;
    std::optional<std::string> outDir;
    std::optional<int> jobs;  // worker threads for a batch; unset: one per core
    std::optional<std::string> preset;
    std::vector<std::string> settings;  // "NAME=VALUE"
    std::optional<std::string> stateFile;
    unsigned block = 512;
    bool bypass = false;
    std::optional<std::string> container;
    std::optional<std::string> sampleKind;
    bool quiet = false;
};

}  // namespace velmora::host
