/*
 * Queries and sets unit properties by id, scope and element, checking sizes, writability,
 * defaults, stored values and notifications. Info queries tell what exists and how large it is,
 * gets and sets then validate pointers and sizes, and successful sets call the listeners by rules
 * that differ between properties. Product facts are read from a HostedUnit, while OpenedTestUnit
 * is used where the effect shows in the plug-in object, such as a new prepare or a cleared
 * callback. Objects returned through Core Foundation pointers are released by the test where the
 * get hands over a reference.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/AudioUnitHost.h"
#include "platform/CoreFoundation.h"
#include "tests/framework/TestUnits.h"
#include "tests/support/BundleHost.h"
#include "platform/CFText.h"

using test_support::HostedUnit;

namespace {

std::string text(CFStringRef s) { return zam::platform::utf8(s); }

}  // namespace

// Address, size and writability of every property the product answers, as GetPropertyInfo
// reports them on a fresh (uninitialized) unit.
TEST(Properties, InfoTableOfTheProduct) {
    // The size and writable fields count only when result is noErr; for refused cases they are
    // placeholders.
    struct Case {
        AudioUnitPropertyID id;
        AudioUnitScope scope;
        AudioUnitElement element;
        OSStatus result;
        UInt32 size;
        bool writable;
    };
    // Scopes are 0 for global, 1 for input and 2 for output. The parameter list takes 48 bytes, 12
    // ids of 4 bytes each, but on input scope it is empty rather than an error. For ParameterInfo
    // and ParameterValueStrings the element is the parameter id, so 11 is valid and 12 isn't. The
    // two channel entries take 4 bytes each, two 16-bit counts.
    const Case cases[] = {
        {0, 0, 0, noErr, 8, true},  // ClassInfo
        {0, 1, 0, kAudioUnitErr_InvalidScope, 0, false},
        {1, 1, 0, noErr, 16, true},  // MakeConnection
        {1, 2, 0, kAudioUnitErr_InvalidScope, 0, false},
        {1, 1, 1, kAudioUnitErr_InvalidElement, 0, false},
        {2, 2, 0, noErr, 8, true},  // SampleRate
        {2, 0, 0, kAudioUnitErr_InvalidScope, 0, false},
        {2, 2, 1, kAudioUnitErr_InvalidElement, 0, false},
        {3, 0, 0, noErr, 48, false},  // ParameterList
        {3, 1, 0, noErr, 0, false},
        {4, 0, 11, noErr, 104, false},  // ParameterInfo
        {4, 0, 12, kAudioUnitErr_InvalidParameter, 0, false},
        {4, 2, 0, kAudioUnitErr_InvalidScope, 0, false},
        {8, 1, 0, noErr, 40, true},  // StreamFormat
        {8, 0, 0, kAudioUnitErr_InvalidScope, 0, false},
        {8, 1, 1, kAudioUnitErr_InvalidElement, 0, false},
        {11, 3, 7, noErr, 4, false},                          // ElementCount
        {12, 0, 0, noErr, 8, false},                          // Latency
        {13, 0, 0, noErr, 8, false},                          // SupportedNumChannels: two entries
        {14, 0, 0, noErr, 4, true},                           // MaximumFramesPerSlice
        {16, 0, 0, noErr, 8, false},                          // ParameterValueStrings of POWER
        {16, 0, 2, kAudioUnitErr_InvalidProperty, 0, false},  // DRY has no value names
        {16, 0, 12, kAudioUnitErr_InvalidProperty, 0, false},
        {20, 0, 0, noErr, 8, false},                          // TailTime
        {21, 0, 0, noErr, 4, true},                           // BypassEffect
        {22, 0, 0, noErr, 4, false},                          // LastRenderError
        {23, 1, 0, noErr, 16, true},                          // SetRenderCallback
        {24, 0, 0, noErr, 8, false},                          // FactoryPresets
        {25, 0, 0, kAudioUnitErr_InvalidProperty, 0, false},  // ContextName is off
        {27, 0, 0, noErr, 40, true},                          // HostCallbacks
        {29, 0, 0, noErr, 4, true},                           // InPlaceProcessing
        {30, 1, 1, kAudioUnitErr_InvalidProperty, 0, false},  // ElementName: no side chain
        {31, 0, 0, noErr, 16, false},                         // CocoaUI
        {33, 0, 0, kAudioUnitErr_InvalidProperty, 0, false},  // text conversion is off
        {36, 0, 0, noErr, 16, true},                          // PresentPreset
        {37, 0, 0, noErr, 4, true},                           // OfflineRender
        {38, 0, 0, kAudioUnitErr_InvalidProperty, 0, false},
        {40, 2, 0, noErr, 8, true},      // PresentationLatency
        {51, 1, 0, noErr, 4, true},      // ShouldAllocateBuffer
        {64000, 0, 0, noErr, 8, false},  // status
        {64000, 1, 0, kAudioUnitErr_InvalidScope, 0, false},
        {19, 0, 0, kAudioUnitErr_InvalidProperty, 0, false},
        {5, 0, 0, kAudioUnitErr_InvalidProperty, 0, false},
        {50, 0, 0, kAudioUnitErr_InvalidProperty, 0, false},
        {64001, 0, 0, kAudioUnitErr_InvalidProperty, 0, false},
    };
    HostedUnit unit;
    for (const Case& c : cases) {
        // Both outputs start with values that no case expects, set again on each pass, so an
        // output that was left unwritten can be told from one that was filled in.
        UInt32 size = 12345;
        Boolean writable = 7;
        const OSStatus result = AudioUnitGetPropertyInfo(unit, c.id, c.scope, c.element, &size, &writable);
        EXPECT_EQ(result, c.result) << "property " << c.id << " scope " << c.scope << " element " << c.element;
        if (c.result == noErr) {
            EXPECT_EQ(size, c.size) << "property " << c.id;
            // Compared as a truth value, because Boolean is a byte and not a bool.
            EXPECT_EQ(writable != 0, c.writable) << "property " << c.id;
        } else {
            EXPECT_EQ(size, 12345u) << "a refused call leaves the outputs alone";
            EXPECT_EQ(writable, 7);
        }
    }
    // Null outputs are simply not written.
    EXPECT_EQ(AudioUnitGetPropertyInfo(unit, 0, 0, 0, nullptr, nullptr), noErr);
}

TEST(Properties, GetChecksPointersAndSizes) {
    HostedUnit unit;
    UInt32 frames = 0;
    UInt32 size = 4;
    EXPECT_EQ(AudioUnitGetProperty(unit, 14, 0, 0, nullptr, &size), paramErr);
    EXPECT_EQ(AudioUnitGetProperty(unit, 14, 0, 0, &frames, nullptr), paramErr);
    // One byte less than the UInt32 needs. A buffer that is too small is an error, not a partial
    // read.
    size = 3;
    EXPECT_EQ(AudioUnitGetProperty(unit, 14, 0, 0, &frames, &size), kAudioUnitErr_InvalidPropertyValue);
    // A larger buffer is fine: only 4 bytes are filled, and size comes back as the amount written,
    // not the room offered.
    unsigned char roomy[64] = {};
    size = sizeof roomy;
    EXPECT_EQ(AudioUnitGetProperty(unit, 14, 0, 0, roomy, &size), noErr);
    EXPECT_EQ(size, 4u);
    // Copies the bytes out instead of casting, since the array has no alignment guarantee for a
    // UInt32.
    std::memcpy(&frames, roomy, 4);
    EXPECT_EQ(frames, 4096u);
    AudioUnitConnection c{};
    size = sizeof c;
    // A connection can be described and set but not read, so a get on it fails with the same code
    // as an unknown property.
    EXPECT_EQ(AudioUnitGetProperty(unit, 1, 1, 0, &c, &size), kAudioUnitErr_InvalidProperty);
    // A set tells two failures apart: property 3 exists but is read-only, while 19 isn't known at
    // all.
    EXPECT_EQ(AudioUnitSetProperty(unit, 3, 0, 0, &frames, 4), kAudioUnitErr_PropertyNotWritable);
    EXPECT_EQ(AudioUnitSetProperty(unit, 19, 0, 0, &frames, 4), kAudioUnitErr_InvalidProperty);
    EXPECT_EQ(AudioUnitSetProperty(unit, 14, 0, 0, nullptr, 4), paramErr);
    EXPECT_EQ(AudioUnitSetProperty(unit, 64000, 0, 0, &frames, 8), kAudioUnitErr_PropertyNotWritable);
}

TEST(Properties, DefaultStreamFormatAndElementCounts) {
    HostedUnit unit;
    AudioStreamBasicDescription f{};
    UInt32 size = sizeof f;
    ASSERT_EQ(AudioUnitGetProperty(unit, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &f, &size), noErr);
    EXPECT_EQ(f.mSampleRate, 44100.0);
    EXPECT_EQ(f.mFormatID, kAudioFormatLinearPCM);
    EXPECT_EQ(f.mFormatFlags, 0x29u);
    EXPECT_EQ(f.mBytesPerPacket, 4u);
    EXPECT_EQ(f.mFramesPerPacket, 1u);
    EXPECT_EQ(f.mBytesPerFrame, 4u);
    EXPECT_EQ(f.mChannelsPerFrame, 2u);
    EXPECT_EQ(f.mBitsPerChannel, 32u);
    // Indexed by scope: one element each for global, input and output, and none for scope 3.
    const UInt32 expected[] = {1, 1, 1, 0};
    for (AudioUnitScope scope = 0; scope < 4; ++scope) {
        UInt32 count = 99;
        size = 4;
        ASSERT_EQ(AudioUnitGetProperty(unit, kAudioUnitProperty_ElementCount, scope, 0, &count, &size), noErr);
        EXPECT_EQ(count, expected[scope]) << "scope " << scope;
    }
    // The product offers mono to mono and stereo to stereo; there is no mono-to-stereo entry.
    AUChannelInfo channels[2] = {};
    size = sizeof channels;
    ASSERT_EQ(AudioUnitGetProperty(unit, kAudioUnitProperty_SupportedNumChannels, 0, 0, channels, &size), noErr);
    EXPECT_EQ(channels[0].inChannels, 1);
    EXPECT_EQ(channels[0].outChannels, 1);
    EXPECT_EQ(channels[1].inChannels, 2);
    EXPECT_EQ(channels[1].outChannels, 2);
    // Starts at -1, so that the latency of 0 must have been written by the get.
    Float64 seconds = -1;
    size = 8;
    ASSERT_EQ(AudioUnitGetProperty(unit, kAudioUnitProperty_Latency, 0, 0, &seconds, &size), noErr);
    EXPECT_EQ(seconds, 0.0);
    ASSERT_EQ(AudioUnitGetProperty(unit, kAudioUnitProperty_TailTime, 0, 0, &seconds, &size), noErr);
    EXPECT_EQ(seconds, 0.0);
}

TEST(Properties, ParameterInfoListAndValueNames) {
    HostedUnit unit;
    AudioUnitParameterID ids[12] = {};
    UInt32 size = sizeof ids;
    ASSERT_EQ(AudioUnitGetProperty(unit, kAudioUnitProperty_ParameterList, 0, 0, ids, &size), noErr);
    // Each id equals its index in the list.
    for (UInt32 i = 0; i < 12; ++i) EXPECT_EQ(ids[i], i);

    AudioUnitParameterInfo info{};
    size = sizeof info;
    // The parameter id travels in the element argument, so 11 asks for the last parameter.
    ASSERT_EQ(AudioUnitGetProperty(unit, kAudioUnitProperty_ParameterInfo, 0, 11, &info, &size), noErr);
    EXPECT_STREQ(info.name, "METER");
    EXPECT_EQ(text(info.cfNameString), "METER");
    EXPECT_EQ(info.unit, 13u);
    EXPECT_EQ(info.minValue, -20.0f);
    EXPECT_EQ(info.maxValue, 6.0f);
    // Compared with POWER below, METER lacks the top bit, which marks a writable parameter, and
    // carries 0x8000 in addition.
    EXPECT_EQ(info.flags, 0x48008000u);
    // Reuses info, so the fields checked below must be overwritten by this get.
    ASSERT_EQ(AudioUnitGetProperty(unit, kAudioUnitProperty_ParameterInfo, 0, 0, &info, &size), noErr);
    EXPECT_STREQ(info.name, "POWER");
    EXPECT_EQ(info.unit, 1u);
    EXPECT_EQ(info.defaultValue, 1.0f);
    EXPECT_EQ(info.flags, 0xC8000000u);
    EXPECT_EQ(info.clumpID, 0u);
    EXPECT_EQ(info.unitName, nullptr);

    CFArrayRef names = nullptr;
    size = sizeof names;
    // The array is indexed by parameter value: for parameter 4, the value 0 reads TYPE A and 1
    // reads STRESSOR.
    ASSERT_EQ(AudioUnitGetProperty(unit, kAudioUnitProperty_ParameterValueStrings, 0, 4, &names, &size), noErr);
    ASSERT_EQ(CFArrayGetCount(names), 2);
    EXPECT_EQ(text(static_cast<CFStringRef>(CFArrayGetValueAtIndex(names, 0))), "TYPE A");
    EXPECT_EQ(text(static_cast<CFStringRef>(CFArrayGetValueAtIndex(names, 1))), "STRESSOR");
    // The array belongs to the caller. The strings in it were only borrowed, so they aren't
    // released one by one, and they have to be read before this line.
    CFRelease(names);
}

TEST(Properties, MaximumFramesValidatesAndNotifiesOnlyOnChange) {
    OpenedTestUnit t(kAudioUnitType_Effect);
    int calls = 0;
    auto listener = [](void* user, AudioUnit, AudioUnitPropertyID, AudioUnitScope, AudioUnitElement) {
        ++*static_cast<int*>(user);
    };
    AudioUnitAddPropertyListener(t.unit, 14, listener, &calls);
    // The callsAfter field is a running total, because one unit and one counter serve all cases in
    // order.
    struct Case {
        UInt32 frames;
        OSStatus result;
        int callsAfter;
    };
    // The unit starts at 4096, so setting 4096 again succeeds without a call. 65536 is the largest
    // count accepted. Reordering the cases would change which of them count as a change.
    const Case cases[] = {{0, kAudioUnitErr_InvalidPropertyValue, 0},
                          {65537, kAudioUnitErr_InvalidPropertyValue, 0},
                          {4096, noErr, 0},
                          {65536, noErr, 1},
                          {512, noErr, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(AudioUnitSetProperty(t.unit, 14, 0, 0, &c.frames, 4), c.result) << c.frames;
        EXPECT_EQ(calls, c.callsAfter) << c.frames;
    }
    ASSERT_EQ(AudioUnitInitialize(t.unit), noErr);
    // Taken after Initialize, so that the difference below comes from the frame change alone.
    const int prepares = t.object().prepares;
    const UInt32 frames = 256;
    ASSERT_EQ(AudioUnitSetProperty(t.unit, 14, 0, 0, &frames, 4), noErr);
    // On an initialized unit a new frame count prepares the plug-in again at once, inside the set
    // call.
    EXPECT_EQ(t.object().prepares, prepares + 1);
    EXPECT_EQ(t.object().preparedFrames, 256u);
    // The buffers shrink along with it: 256 frames times 2 channels gives 512 samples.
    EXPECT_EQ(t.object().inputBuffer.size(), 512u);
}

TEST(Properties, BypassStoresABooleanAlwaysNotifiesAndResetsWhenTurnedOff) {
    OpenedTestUnit t(kAudioUnitType_Effect);
    int calls = 0;
    AudioUnitAddPropertyListener(
        t.unit, 21,
        [](void* user, AudioUnit, AudioUnitPropertyID, AudioUnitScope, AudioUnitElement) {
            ++*static_cast<int*>(user);
        },
        &calls);
    ASSERT_EQ(AudioUnitInitialize(t.unit), noErr);
    const int resets = t.object().resets;
    const UInt32 five = 5, one = 1, zero = 0;
    // A nonzero value is stored as 1, which is why 5 reads back as 1.
    ASSERT_EQ(AudioUnitSetProperty(t.unit, 21, 0, 0, &five, 4), noErr);
    UInt32 read = 0, size = 4;
    ASSERT_EQ(AudioUnitGetProperty(t.unit, 21, 0, 0, &read, &size), noErr);
    EXPECT_EQ(read, 1u);
    // Bypass is already on, yet this write notifies again, unlike the frame count, which stays
    // silent when nothing changes.
    ASSERT_EQ(AudioUnitSetProperty(t.unit, 21, 0, 0, &one, 4), noErr);
    EXPECT_EQ(calls, 2);
    UInt32 status[2] = {};
    size = 8;
    ASSERT_EQ(AudioUnitGetProperty(t.unit, 64000, 0, 0, status, &size), noErr);
    // The second word of the status property follows the bypass state.
    EXPECT_EQ(status[1], 1u);
    // Turning bypass on doesn't reset the plug-in.
    EXPECT_EQ(t.object().resets, resets);
    ASSERT_EQ(AudioUnitSetProperty(t.unit, 21, 0, 0, &zero, 4), noErr);
    EXPECT_EQ(t.object().resets, resets);  // the next render resets (RenderTest)
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(AudioUnitSetProperty(t.unit, 21, 0, 0, &zero, 3), kAudioUnitErr_InvalidPropertyValue);
}

TEST(Properties, ConnectionsAndCallbacksReplaceEachOther) {
    OpenedTestUnit t(kAudioUnitType_Effect);
    // Its handle serves only as the source of the connection; nothing is rendered in this test.
    OpenedTestUnit source(kAudioUnitType_Effect);
    const AudioUnitConnection connect{source.unit, 0, 0};
    ASSERT_EQ(AudioUnitSetProperty(t.unit, 1, 1, 0, &connect, sizeof connect), noErr);
    auto proc = [](void*, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32, AudioBufferList*) {
        return OSStatus{noErr};
    };
    const AURenderCallbackStruct cb{proc, nullptr};
    ASSERT_EQ(AudioUnitSetProperty(t.unit, 23, 1, 0, &cb, sizeof cb), noErr);
    // Installing a callback drops the connection, so that the input has a single source.
    EXPECT_EQ(t.object().inputConnection.sourceAudioUnit, nullptr);
    // A null source unit means disconnect. It clears the connection but must leave the callback
    // alone, whereas the real connection set afterwards removes it.
    const AudioUnitConnection none{nullptr, 0, 0};
    ASSERT_EQ(AudioUnitSetProperty(t.unit, 1, 1, 0, &none, sizeof none), noErr);
    EXPECT_NE(t.object().inputCallback.inputProc, nullptr);
    ASSERT_EQ(AudioUnitSetProperty(t.unit, 1, 1, 0, &connect, sizeof connect), noErr);
    EXPECT_EQ(t.object().inputCallback.inputProc, nullptr);
    // A callback structure takes 16 bytes, so 15 are refused.
    EXPECT_EQ(AudioUnitSetProperty(t.unit, 23, 1, 0, &cb, 15), kAudioUnitErr_InvalidPropertyValue);
}

TEST(Properties, StoredValuesReadBack) {
    HostedUnit unit;
    HostCallbackInfo callbacks{};
    callbacks.hostUserData = &callbacks;
    // Eight bytes cover just the first field, hostUserData, so the procedure pointers aren't part
    // of this write.
    ASSERT_EQ(AudioUnitSetProperty(unit, 27, 0, 0, &callbacks, 8), noErr);  // a short write zeroes the rest
    HostCallbackInfo back{};
    UInt32 size = sizeof back;
    ASSERT_EQ(AudioUnitGetProperty(unit, 27, 0, 0, &back, &size), noErr);
    EXPECT_EQ(back.hostUserData, &callbacks);
    // Written to two on/off properties; the offline flag, 37, is read back below as 1, not 7.
    const UInt32 seven = 7;
    ASSERT_EQ(AudioUnitSetProperty(unit, 37, 0, 0, &seven, 4), noErr);
    ASSERT_EQ(AudioUnitSetProperty(unit, 29, 0, 0, &seven, 4), noErr);
    UInt32 v = 0;
    size = 4;
    AudioUnitGetProperty(unit, 37, 0, 0, &v, &size);
    EXPECT_EQ(v, 1u);
    const Float64 latency = 0.25;
    // Set on input scope and read on output scope: both reach the same stored latency.
    ASSERT_EQ(AudioUnitSetProperty(unit, 40, 1, 0, &latency, 8), noErr);
    Float64 readLatency = 0;
    size = 8;
    ASSERT_EQ(AudioUnitGetProperty(unit, 40, 2, 0, &readLatency, &size), noErr);
    EXPECT_EQ(readLatency, 0.25);
    size = 4;
    // This test never sets property 51, so 1 is its default.
    ASSERT_EQ(AudioUnitGetProperty(unit, 51, 2, 0, &v, &size), noErr);
    EXPECT_EQ(v, 1u);
}

TEST(Properties, CocoaUiNamesTheBundleAndTheViewFactory) {
    HostedUnit unit;
    AudioUnitCocoaViewInfo info{};
    UInt32 size = sizeof info;
    ASSERT_EQ(AudioUnitGetProperty(unit, kAudioUnitProperty_CocoaUI, 0, 0, &info, &size), noErr);
    char path[1024] = {};
    // The true argument resolves the URL against its base, which gives an absolute path to
    // compare.
    ASSERT_TRUE(CFURLGetFileSystemRepresentation(info.mCocoaAUViewBundleLocation, true, reinterpret_cast<UInt8*>(path),
                                                 sizeof path));
    EXPECT_EQ(std::string(path), std::string(VELMORA_BUNDLE_DIR));
    EXPECT_EQ(text(info.mCocoaAUViewClass[0]), "VELMORA_ViewFactory_20261206215615");
    // The get hands over a reference to the URL and another to the class name, and each needs its
    // own release.
    CFRelease(info.mCocoaAUViewBundleLocation);
    CFRelease(info.mCocoaAUViewClass[0]);
}

// The framework names no editor of its own: a plug-in class without a view factory has none.
TEST(Properties, CocoaUiIsAbsentWhereThePlugInNamesNoViewFactory) {
    OpenedTestUnit t(kAudioUnitType_Effect);
    UInt32 size = 0;
    Boolean writable = false;
    // Absent means the same code from the info query and from the get, so a host that skips the
    // first still learns it from the second.
    EXPECT_EQ(AudioUnitGetPropertyInfo(t.unit, kAudioUnitProperty_CocoaUI, 0, 0, &size, &writable),
              kAudioUnitErr_InvalidProperty);
    AudioUnitCocoaViewInfo info{};
    size = sizeof info;
    EXPECT_EQ(AudioUnitGetProperty(t.unit, kAudioUnitProperty_CocoaUI, 0, 0, &info, &size),
              kAudioUnitErr_InvalidProperty);
    // The struct was zeroed beforehand, so a null here shows that the refused get didn't fill in a
    // class name.
    EXPECT_EQ(info.mCocoaAUViewClass[0], nullptr);
}

TEST(Properties, ListenerRemovingItselfDoesNotStopTheOthers) {
    // A lambda without captures can't name itself, so the procedure address is passed in through
    // self. The counter is shared by all three registrations.
    struct Context {
        AudioUnitPropertyListenerProc self = nullptr;
        int calls = 0;
    } ctx;
    HostedUnit unit;
    AudioUnitPropertyListenerProc selfRemoving = [](void* user, AudioUnit u, AudioUnitPropertyID id, AudioUnitScope,
                                                    AudioUnitElement) {
        auto* c = static_cast<Context*>(user);
        ++c->calls;
        // Removes the entry while the unit is still going through its listeners. Both id and user
        // pointer are given, so the two counting entries, which have another procedure, stay
        // registered.
        AudioUnitRemovePropertyListenerWithUserData(u, id, c->self, user);
    };
    ctx.self = selfRemoving;
    auto counting = [](void* user, AudioUnit, AudioUnitPropertyID, AudioUnitScope, AudioUnitElement) {
        ++static_cast<Context*>(user)->calls;
    };
    AudioUnitAddPropertyListener(unit, 21, selfRemoving, &ctx);
    // Registered after the self-removing one, so a walk that lost its place after the removal
    // would skip one of these and the total would fall short.
    AudioUnitAddPropertyListener(unit, 21, counting, &ctx);
    AudioUnitAddPropertyListener(unit, 21, counting, &ctx);  // registered twice: called twice
    const UInt32 on = 1;
    ASSERT_EQ(AudioUnitSetProperty(unit, 21, 0, 0, &on, 4), noErr);
    // One call from the self-removing listener and two from the counting one.
    EXPECT_EQ(ctx.calls, 3);
    // Writing the same value is enough to trigger a round, since bypass notifies even without a
    // change. Only the two counting entries remain, which takes the total from 3 to 5.
    ASSERT_EQ(AudioUnitSetProperty(unit, 21, 0, 0, &on, 4), noErr);
    EXPECT_EQ(ctx.calls, 5) << "the self-removed listener is gone from the next notification on";
}
