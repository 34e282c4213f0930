#pragma once

#include "vst3/abi/Controller.h"

namespace velmora::vst3 {

// The unit's parameters keep their own IDs; the two the VST3 wrapper adds come after them.
inline constexpr vst3_abi::ParamID kBypassId = 1000;
inline constexpr vst3_abi::ParamID kProgramId = 1001;

// The one program list: the factory presets of the root unit.
inline constexpr vst3_abi::ProgramListID kFactoryProgramList = 1;

}  // namespace velmora::vst3
