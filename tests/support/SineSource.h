/*
 * Feeds a unit under test with a sine through its render callback. feed() registers pull() with
 * this object as its context, and pull() then carries the phase from one call to the next.
 */
#pragma once

#include <cmath>

#include "platform/AudioUnitHost.h"

namespace test_support {

// A host's input callback serving the same sine on every channel, continuous across calls.
struct SineSource {
    float amplitude = 0.8f;
    float radiansPerFrame = 0.01f;
    float phase = 0.0f;

    static OSStatus pull(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32 frames,
                         AudioBufferList* io) {
        auto* self = static_cast<SineSource*>(refCon);
        for (UInt32 c = 0; c < io->mNumberBuffers; ++c) {
            auto* out = static_cast<float*>(io->mBuffers[c].mData);
            for (UInt32 i = 0; i < frames; ++i)
                out[i] = self->amplitude * std::sin(self->phase + self->radiansPerFrame * static_cast<float>(i));
        }
        // Advanced once, after every buffer is filled, so all channels get the same samples.
        // Wrapping at a full turn keeps the phase small, where a float is still precise.
        self->phase = std::fmod(self->phase + self->radiansPerFrame * static_cast<float>(frames), 6.2831853f);
        return noErr;
    }

    // Makes this the unit's input.
    OSStatus feed(AudioUnit unit) {
        // The unit gets this object's address, so the object must stay alive and in place while
        // the unit may pull.
        AURenderCallbackStruct callback{&SineSource::pull, this};
        return AudioUnitSetProperty(unit, kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0, &callback,
                                    sizeof callback);
    }
};

}  // namespace test_support
