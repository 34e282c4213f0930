#pragma once

#include <optional>
#include <string>

namespace velmora::host {

// Runs every validation check on the bundle's unit, printing PASS or FAIL per check and
// "N passed, M failed" last; returns 0 only when nothing failed.
int runValidate(const std::optional<std::string>& bundlePath);

}  // namespace velmora::host
