#pragma once

#include <lv2/state/state.h>

namespace velmora::lv2 {

// The state interface: saves the ClassInfo dictionary's parameter blob and name, restores
// them through the same property. Both need urid:map and report a missing one.
const LV2_State_Interface* stateInterface();

}  // namespace velmora::lv2
