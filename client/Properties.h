#pragma once

#include "platform/AudioUnitHost.h"

namespace velmora::client {

// Typed property access: the size is the record's own, as a host passes it.
template <class T>
OSStatus getProperty(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, T& out) {
    UInt32 size = sizeof out;
    return AudioUnitGetProperty(unit, id, scope, element, &out, &size);
}

template <class T>
OSStatus setProperty(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                     const T& value) {
    return AudioUnitSetProperty(unit, id, scope, element, &value, sizeof value);
}

// 32-bit float, one buffer per channel: the only layout an Audio Unit must take.
inline AudioStreamBasicDescription floatFormat(double sampleRate, UInt32 channels) {
    AudioStreamBasicDescription f;
    FillOutASBDForLPCM(f, sampleRate, channels, 32, 32, true, false, true);
    return f;
}

}  // namespace velmora::client
