#pragma once

#include <cstdint>

#include "platform/AudioUnitTypes.h"

namespace test_support {

// A parameter of a unit read and set as a host does, each call expected to succeed.
float unitValue(AudioUnit unit, std::uint32_t param);
void setUnitValue(AudioUnit unit, std::uint32_t param, float value);
// The number of the unit's present preset, or -1 when it cannot be read.
int presentPreset(AudioUnit unit);

}  // namespace test_support
