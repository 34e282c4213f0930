#pragma once

#include <cstdint>

namespace velmora::clap {

// The unit's parameters keep their own IDs; the two the wrapper adds come after them, with the
// same numbers as in the VST3 plug-in.
inline constexpr uint32_t kBypassId = 1000;
inline constexpr uint32_t kProgramId = 1001;

// The ports configurations a host may choose.
inline constexpr uint32_t kStereoConfig = 0;
inline constexpr uint32_t kMonoConfig = 1;

}  // namespace velmora::clap
