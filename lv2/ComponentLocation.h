#pragma once

#include <optional>
#include <string>

namespace velmora_lv2 {

// The Audio Unit bundle that an LV2 bundle at `lv2Bundle` drives: where $VELMORA_BUNDLE
// points, else the one the LV2 bundle carries.
std::optional<std::string> findComponent(const std::string& lv2Bundle);

}  // namespace velmora_lv2
