#pragma once

#include "platform/AudioUnitHost.h"

namespace velmora::client {

// An output list of up to two channels whose data pointers are left null, so the unit renders
// into memory of its own; after a render each buffer points at that channel's samples.
struct UnitBuffers {
    UInt32 count = 0;
    AudioBuffer buffers[2]{};

    const float* channel(int c) const { return static_cast<const float*>(buffers[c].mData); }

    // Renders `frames` and moves the time stamp on past them when the unit succeeds.
    OSStatus render(AudioUnit unit, AudioTimeStamp& time, int channels, UInt32 frames) {
        count = static_cast<UInt32>(channels);
        for (int c = 0; c < channels; ++c) buffers[c] = AudioBuffer{1, frames * 4u, nullptr};
        AudioUnitRenderActionFlags flags = 0;
        const OSStatus status =
            AudioUnitRender(unit, &flags, &time, 0, frames, reinterpret_cast<AudioBufferList*>(this));
        if (status == noErr) time.mSampleTime += frames;
        return status;
    }
};

static_assert(sizeof(UnitBuffers) == sizeof(AudioBufferList) + sizeof(AudioBuffer));

}  // namespace velmora::client
