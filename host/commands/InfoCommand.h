#pragma once

#include <optional>
#include <string>

namespace velmora::host {

struct InfoOptions {
    std::optional<std::string> bundlePath;
    bool json = false;
};

// Prints what a host learns of the unit through its properties; returns the exit code.
int runInfo(const InfoOptions& options);

}  // namespace velmora::host
