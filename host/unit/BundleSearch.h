#pragma once

#include <optional>
#include <string>

#include "client/Bundle.h"

namespace velmora::host {

// Opens the bundle the command line works on: the one named with --bundle, then
// $VELMORA_BUNDLE, then beside this executable (build tree) and in ../lib/velmora (install
// tree). Throws std::runtime_error on failure.
velmora::client::Bundle openBundle(const std::optional<std::string>& named);

}  // namespace velmora::host
