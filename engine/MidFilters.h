#pragma once

#include "engine/Biquad.h"

// MID's fixed filters as analog prototypes; each engine turns them into the sections it runs
// at the sample rate.
namespace velmora::mid_filters {

inline constexpr AnalogPrototype kSubsonic2{1.0, 0.0, 0.0, 1.0, 18.73109998109998, 251.444449};
inline constexpr AnalogPrototype kSubsonic1{0.0, 1.0, 0.0, 0.0, 1.0, 16.488};
inline constexpr AnalogPrototype kTopCut{0.0, 3.592173372655658e-5, 1.0, 0.0, 5.611861229895507e-5, 1.0};
inline constexpr AnalogPrototype kEmphasis{0.0, 6.046168542994304e-4, 1.0, 0.0, 8.610253434199583e-5, 1.0};
inline constexpr AnalogPrototype kDetectorHp{0.0, 1.0, 0.0, 0.0, 1.0, 48.525};

}  // namespace velmora::mid_filters
