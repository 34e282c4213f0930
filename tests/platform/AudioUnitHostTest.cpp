/*
 * Checks that the host-side AudioUnit functions carry calls to a unit and bring its results back.
 * TestUnit plays the unit: its fields show what arrived, and the calls it does not answer show the
 * error a host then gets. The first test takes one unit through its life in order, from parameters
 * and initialisation to rendering, MIDI and disposal; the second covers unanswered calls and null
 * handles.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TestUnit.h"
#include "platform/AudioUnitHost.h"

namespace {

using zam::platform::test::TestUnit;

TEST(AudioUnitHost, CallsReachTheUnitThroughLookup) {
    TestUnit unit;
    AudioUnit au = unit.handle();

    // Starts at -1, so an output that was never written cannot pass for the expected 3.
    AudioUnitParameterValue v = -1;
    EXPECT_EQ(AudioUnitGetParameter(au, 2, kAudioUnitScope_Global, 0, &v), noErr);
    EXPECT_EQ(v, 3.0f);
    EXPECT_EQ(AudioUnitSetParameter(au, 0, kAudioUnitScope_Global, 0, 12.0f, 0), noErr);
    // The 12 sent is stored as 10, so the value is limited on its way in; 10 is also what each
    // rendered sample holds below.
    EXPECT_EQ(unit.values[0], 10.0f);
    // A wrong scope and, on the next line, a parameter out of range come back as the unit's own
    // error codes.
    EXPECT_EQ(AudioUnitSetParameter(au, 0, kAudioUnitScope_Output, 0, 1.0f, 0), kAudioUnitErr_InvalidScope);
    EXPECT_EQ(AudioUnitGetParameter(au, 4, kAudioUnitScope_Global, 0, &v), kAudioUnitErr_InvalidParameter);

    std::vector<float> left(8), right(8);
    // AudioBufferList has room for one buffer, so the storage adds space for the second.
    std::vector<unsigned char> storage(sizeof(AudioBufferList) + sizeof(AudioBuffer));
    auto* list = reinterpret_cast<AudioBufferList*>(storage.data());
    list->mNumberBuffers = 2;
    // One channel and 32 bytes: 8 frames of 4-byte floats.
    list->mBuffers[0] = {1, 32, left.data()};
    list->mBuffers[1] = {1, 32, right.data()};
    AudioTimeStamp ts{};
    AudioUnitRenderActionFlags flags = 0;
    // Rendering is refused until AudioUnitInitialize; the same call succeeds right after it.
    EXPECT_EQ(AudioUnitRender(au, &flags, &ts, 0, 8, list), kAudioUnitErr_Uninitialized);
    EXPECT_EQ(AudioUnitInitialize(au), noErr);
    EXPECT_EQ(AudioUnitRender(au, &flags, &ts, 0, 8, list), noErr);
    // The flags began at 0, so this bit shows that the unit writes through the caller's pointer.
    EXPECT_EQ(flags, kAudioUnitRenderAction_PostRender);
    EXPECT_EQ(left, std::vector<float>(8, 10.0f));
    EXPECT_EQ(right, std::vector<float>(8, 10.0f));
    EXPECT_EQ(AudioUnitRender(au, &flags, &ts, 1, 8, list), kAudioUnitErr_InvalidElement);
    EXPECT_EQ(AudioUnitUninitialize(au), noErr);
    EXPECT_FALSE(unit.initialized);

    // 0x90 is a MIDI note-on for the first channel, here with note 60 and velocity 100.
    EXPECT_EQ(MusicDeviceMIDIEvent(au, 0x90, 60, 100, 0), noErr);
    EXPECT_EQ(unit.lastStatus, 0x90u);

    // Disposal comes last because the handle must not be used afterwards. The TestUnit object is a
    // local of the test, so its closed flag can still be read.
    EXPECT_EQ(AudioComponentInstanceDispose(au), noErr);
    EXPECT_TRUE(unit.closed);
}

TEST(AudioUnitHost, UnreachableCallsAreRefused) {
    TestUnit unit;
    AudioUnit au = unit.handle();
    UInt32 size = 0;
    Boolean writable = false;

    // TestUnit has no answer for these calls, so each must end in the missing-selector error
    // before its null buffers or callbacks matter.
    const OSStatus unanswered[] = {
        AudioUnitReset(au, kAudioUnitScope_Global, 0),
        AudioUnitGetPropertyInfo(au, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &size, &writable),
        AudioUnitGetProperty(au, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, nullptr, &size),
        AudioUnitSetProperty(au, kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0, &size, 4),
        AudioUnitScheduleParameters(au, nullptr, 0),
        AudioUnitAddPropertyListener(au, 0, nullptr, nullptr),
        AudioUnitRemovePropertyListenerWithUserData(au, 0, nullptr, nullptr),
        AudioUnitAddRenderNotify(au, nullptr, nullptr),
        AudioUnitRemoveRenderNotify(au, nullptr, nullptr),
        MusicDeviceSysEx(au, nullptr, 0),
    };
    for (OSStatus s : unanswered) EXPECT_EQ(s, badComponentSelector);

    AudioUnitParameterValue v;
    // A null handle has no unit to ask and gives paramErr, which a host can tell from a call the
    // unit does not support.
    EXPECT_EQ(AudioUnitGetParameter(nullptr, 0, 0, 0, &v), paramErr);
    EXPECT_EQ(AudioUnitInitialize(nullptr), paramErr);
    EXPECT_EQ(AudioComponentInstanceDispose(nullptr), paramErr);
}

}  // namespace
