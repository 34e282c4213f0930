/*
 * Wraps the parameter and preset calls of a unit for tests, on element 0 of the global scope. A
 * failed parameter call is recorded as a test failure, while a failed preset read is only reported
 * by its return value.
 */
#include "tests/support/UnitValues.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/AudioUnitHost.h"
#include "platform/CoreFoundation.h"

namespace test_support {

float unitValue(AudioUnit unit, std::uint32_t param) {
    AudioUnitParameterValue v = NAN;
    EXPECT_EQ(AudioUnitGetParameter(unit, param, kAudioUnitScope_Global, 0, &v), noErr);
    return v;
}

void setUnitValue(AudioUnit unit, std::uint32_t param, float value) {
    EXPECT_EQ(AudioUnitSetParameter(unit, param, kAudioUnitScope_Global, 0, value, 0), noErr);
}

int presentPreset(AudioUnit unit) {
    AUPreset present{-1, nullptr};
    UInt32 size = sizeof present;
    if (AudioUnitGetProperty(unit, kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, &present, &size) !=
        noErr)
        return -1;
    // The property hands its caller a reference to the name, which would leak if not released.
    if (present.presetName) CFRelease(present.presetName);
    return present.presetNumber;
}

}  // namespace test_support
