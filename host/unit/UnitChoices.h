#pragma once

#include <optional>
#include <string>
#include <vector>

#include "client/HostUnit.h"

namespace velmora::host {

// The command line's choices for a unit, as its user types them. Each throws
// std::runtime_error with a message for that user.

// Resolves a preset by name (case-insensitive) or number.
std::optional<SInt32> findPreset(const velmora::client::HostUnit& unit, const std::string& nameOrNumber);
// "NAME=VALUE": VALUE in the parameter's own unit, or one of its value names.
void applySetting(velmora::client::HostUnit& unit, const std::string& assignment);
// The command line's --preset (when given) and then its --set assignments in order.
void applyChoices(velmora::client::HostUnit& unit, const std::optional<std::string>& preset,
                  const std::vector<std::string>& settings);

}  // namespace velmora::host
