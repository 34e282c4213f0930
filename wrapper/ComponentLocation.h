#pragma once

#include <optional>
#include <string>

namespace velmora::wrapper {

// The folder name of the Audio Unit bundle that each plug-in bundle carries.
inline constexpr const char* kComponentFolder = "Velmora.component";

// The Audio Unit bundle a plug-in bundle drives: where $VELMORA_BUNDLE points, else the one
// carried in `folder` (the LV2 bundle itself, a VST3 bundle's Resources).
std::optional<std::string> findComponent(const std::string& folder);

}  // namespace velmora::wrapper
