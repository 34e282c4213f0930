/*
 * Provides a complete audio unit in one struct, for tests that need a unit without loading a
 * bundle. A caller holds the address of the interface record, asks lookup for the function behind
 * a selector, and calls it with that same address as self, which is cast back to the struct. State
 * lives in plain public fields, so a test can set or inspect it without going through the
 * interface.
 */
#pragma once

#include <algorithm>
#include <type_traits>

#include "platform/AudioUnitConstants.h"

namespace zam::platform::test {

// A small unit reached only through its interface record, as a host reaches any unit: four
// global parameters in 0..10, Initialize/Uninitialize, a render that writes parameter 0 into
// every sample, MIDI input, and a Close that marks it closed.
struct TestUnit {
    // Must stay the first member: handle() gives out its address and of() treats that address as
    // the whole TestUnit. Anything placed before it would shift every field.
    AudioComponentPlugInInterface record{&open, &close, &lookup, nullptr};
    float values[4] = {1, 2, 3, 4};
    bool initialized = false;
    bool closed = false;
    UInt32 lastStatus = 0;

    AudioUnit handle() { return reinterpret_cast<AudioUnit>(&record); }

    static TestUnit& of(void* self) { return *static_cast<TestUnit*>(self); }

    static OSStatus open(void*, AudioComponentInstance) { return noErr; }
    static OSStatus close(void* self) {
        of(self).closed = true;
        return noErr;
    }
    static OSStatus initialize(void* self) {
        of(self).initialized = true;
        return noErr;
    }
    static OSStatus uninitialize(void* self) {
        of(self).initialized = false;
        return noErr;
    }
    // Scope is checked before the number, and the number before the output pointer, so a wrong
    // number with a null pointer reports the invalid parameter.
    static OSStatus getParameter(void* self, AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement,
                                 AudioUnitParameterValue* out) {
        if (scope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
        if (id >= 4) return kAudioUnitErr_InvalidParameter;
        if (!out) return paramErr;
        *out = of(self).values[id];
        return noErr;
    }
    static OSStatus setParameter(void* self, AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement,
                                 AudioUnitParameterValue value, UInt32) {
        if (scope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
        if (id >= 4) return kAudioUnitErr_InvalidParameter;
        // Values out of range are clamped rather than refused: 12 is stored as 10 and -1 as 0,
        // both with noErr.
        of(self).values[id] = std::clamp(value, 0.0f, 10.0f);
        return noErr;
    }
    static OSStatus render(void* self, AudioUnitRenderActionFlags* flags, const AudioTimeStamp*, UInt32 bus,
                           UInt32 frames, AudioBufferList* io) {
        TestUnit& unit = of(self);
        // Both refusals come before any write, so a failed render leaves the buffers and the flags
        // as they were.
        if (!unit.initialized) return kAudioUnitErr_Uninitialized;
        if (bus != 0) return kAudioUnitErr_InvalidElement;
        // Each buffer is filled as one channel, so every mData must already point to room for the
        // given number of floats.
        for (UInt32 b = 0; b < io->mNumberBuffers; ++b)
            std::fill_n(static_cast<float*>(io->mBuffers[b].mData), frames, unit.values[0]);
        if (flags) *flags |= kAudioUnitRenderAction_PostRender;
        return noErr;
    }
    static OSStatus midiEvent(void* self, UInt32 status, UInt32, UInt32, UInt32) {
        of(self).lastStatus = status;
        return noErr;
    }

    // A null result tells the caller that the selector is not supported. A new static function can
    // be reached only once it has a case here.
    static AudioComponentMethod lookup(SInt16 selector) {
        switch (selector) {
        case kAudioUnitInitializeSelect: return method(&initialize);
        case kAudioUnitUninitializeSelect: return method(&uninitialize);
        case kAudioUnitGetParameterSelect: return method(&getParameter);
        case kAudioUnitSetParameterSelect: return method(&setParameter);
        case kAudioUnitRenderSelect: return method(&render);
        case kMusicDeviceMIDIEventSelect: return method(&midiEvent);
        default: return nullptr;
        }
    }

    // Erases the signature so that all functions fit one return type. The caller must cast back to
    // the exact signature of the selector before calling.
    template <class F>
    static AudioComponentMethod method(F f) {
        return reinterpret_cast<AudioComponentMethod>(f);
    }
};

// Standard layout is what makes the address of the first member equal to the address of the
// struct, which of() and handle() depend on.
static_assert(std::is_standard_layout_v<TestUnit>);

}  // namespace zam::platform::test
