#pragma once

#include "vst3/abi/Controller.h"

namespace velmora_vst3 {

// The unit's parameters keep their own IDs; the two the VST3 wrapper adds come after them.
inline constexpr vst3::ParamID kBypassId = 1000;
inline constexpr vst3::ParamID kProgramId = 1001;

// The one program list: the factory presets of the root unit.
inline constexpr vst3::ProgramListID kFactoryProgramList = 1;

}  // namespace velmora_vst3
