#pragma once

#include "client/HostUnit.h"

namespace velmora::client {

// A steady sine, the input that makes the unit's meter read something.
struct Tone {
    double hz = 1000.0;
    double dbfs = -12.0;
};

// Readies the unit for rendering a stereo tone at 48 kHz; call before it is initialized.
void prepareForTones(HostUnit& unit);

// Renders half a second of `tone` from a reset unit and returns the METER parameter.
float meterAfter(HostUnit& unit, const Tone& tone);

// The tone, among a grid of frequencies and levels, whose METER reading under the unit's
// current settings comes nearest to `targetDb`; it is rendered last, so METER holds that
// reading and the unit's render count shows audio.
struct MeterResult {
    Tone tone;
    float reading = 0.0f;
};
MeterResult playToneForMeter(HostUnit& unit, float targetDb);

}  // namespace velmora::client
