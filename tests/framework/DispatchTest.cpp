/*
 * Drives audio units through the host-side calls and checks how they answer valid, out-of-range
 * and refused requests. HostedUnit, which passes straight as an AudioUnit, is used where return
 * codes and readable values are enough; OpenedTestUnit also gives object(), through which a test
 * counts prepares and resets or looks into the MIDI queue and the notify slots. Tests create their
 * own units, so parameter values and listeners don't carry over from one to the next. The listener
 * callbacks report through the user pointer they were registered with, into records local to the
 * test. Parameter announcements arrive later than the write that causes them, so the lock test
 * drains the main queue by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/AudioUnitHost.h"
#include "platform/MainQueue.h"
#include "platform/ParameterListeners.h"
#include "product/Parameters.h"
#include "tests/framework/TestUnits.h"
#include "tests/support/BundleHost.h"

using test_support::HostedUnit;

namespace {

using velmora::kDry;
using velmora::kLevel;
using velmora::kMeter;

// Relies on the AudioUnit handle pointing at the plug-in's interface record, which lets a test
// call Lookup directly.
AudioComponentPlugInInterface* record(AudioUnit unit) { return reinterpret_cast<AudioComponentPlugInInterface*>(unit); }

// The status is dropped on purpose of the NaN start value: if the get fails without writing, NaN
// compares unequal to whatever the caller expects, so the check still fails.
float valueOf(AudioUnit unit, unsigned id) {
    float v = std::numeric_limits<float>::quiet_NaN();
    AudioUnitGetParameter(unit, id, kAudioUnitScope_Global, 0, &v);
    return v;
}

// The slot test never looks at what these two callbacks do. It needs two procedures that can be
// registered, removed and told apart by address.
OSStatus noteRender(void*, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32, AudioBufferList*) {
    return noErr;
}
OSStatus otherRender(void*, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32, AudioBufferList*) {
    return noErr;
}

}  // namespace

TEST(Dispatch, LookupAnswersExactlyTheImplementedSelectors) {
    HostedUnit unit;
    ASSERT_EQ(unit.openResult(), noErr);
    // The two lists meet at the gaps: 8 lies between the answered 7 and 9, 12 and 13 between 11
    // and 14, and 0x103 follows 0x102. A lookup that tested a plain range instead of single
    // selectors would fail here.
    const SInt16 answered[] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 14, 15, 16, 17, 18, 0x101, 0x102};
    const SInt16 refused[] = {0, 8, 12, 13, 19, 20, 21, 22, 0x103, 0x104, 259, -1};
    for (SInt16 s : answered) EXPECT_NE(record(unit)->Lookup(s), nullptr) << "selector " << s;
    for (SInt16 s : refused) EXPECT_EQ(record(unit)->Lookup(s), nullptr) << "selector " << s;
}

TEST(Dispatch, GetParameterChecksScopeIdAndPointer) {
    HostedUnit unit;
    float v = 0;
    // The product's parameter ids run from 0 to 11, so 12 is the first one refused.
    EXPECT_EQ(AudioUnitGetParameter(unit, 12, kAudioUnitScope_Global, 0, &v), kAudioUnitErr_InvalidParameter);
    EXPECT_EQ(AudioUnitGetParameter(unit, 2, kAudioUnitScope_Input, 0, &v), kAudioUnitErr_InvalidScope);
    EXPECT_EQ(AudioUnitGetParameter(unit, 2, kAudioUnitScope_Global, 0, nullptr), paramErr);
    // The element isn't checked on a get: 77 still reads parameter 2, whose default is 10.
    EXPECT_EQ(AudioUnitGetParameter(unit, 2, kAudioUnitScope_Global, 77, &v), noErr);
    EXPECT_EQ(v, 10.0f);
}

TEST(Dispatch, SetParameterClampsReplacesNonFiniteAndIgnoresMeters) {
    // The stored field is what a read gives after the write, for refused writes too.
    struct Case {
        const char* why;
        unsigned id, scope, element;
        float value;
        OSStatus result;
        float stored;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // kDry runs from 0 to 10 with a default of 10, so 12 becomes 10, -1 becomes 0 and NaN becomes
    // 10. Infinities don't go through the clamp: for kLevel both signs end at its default of 0,
    // where a clamp would have sent them to opposite ends of the range.
    const Case cases[] = {
        {"above the range clamps", kDry, 0, 0, 12.0f, noErr, 10.0f},
        {"below the range clamps", kDry, 0, 0, -1.0f, noErr, 0.0f},
        {"NaN takes the default", kDry, 0, 0, std::nanf(""), noErr, 10.0f},
        {"-inf takes the default, not the minimum", kLevel, 0, 0, -inf, noErr, 0.0f},
        {"+inf takes the default", kLevel, 0, 0, inf, noErr, 0.0f},
        {"any element is accepted", kDry, 0, 5, 3.0f, noErr, 3.0f},
        {"meter writes are ignored", kMeter, 0, 0, 3.0f, noErr, 0.0f},
        {"output scope is refused", kDry, 2, 0, 3.0f, kAudioUnitErr_InvalidScope, 10.0f},
    };
    for (const Case& c : cases) {
        // A fresh unit for each case means the stored value can come only from that case's write
        // or from the default. The refused output-scope write, for instance, must still read 10.
        HostedUnit unit;
        EXPECT_EQ(AudioUnitSetParameter(unit, c.id, c.scope, c.element, c.value, 0), c.result) << c.why;
        EXPECT_EQ(valueOf(unit, c.id), c.stored) << c.why;
    }
    // The unknown id stays out of the table because the loop reads the value back, and id 12 has
    // none to read.
    HostedUnit unit;
    EXPECT_EQ(AudioUnitSetParameter(unit, 12, 0, 0, 1.0f, 0), kAudioUnitErr_InvalidParameter);
}

TEST(Dispatch, ScheduledEventsApplyAtOnceAndStopAtTheFirstFailure) {
    HostedUnit unit;
    AudioUnitParameterEvent ramp{};
    ramp.scope = kAudioUnitScope_Global;
    ramp.parameter = kDry;
    ramp.eventType = kParameterEvent_Ramped;
    // The fields are start offset, length in frames, start value and end value. The unit doesn't
    // interpolate: the end value is in force when the schedule call returns, with no render in
    // between.
    ramp.eventValues.ramp = {0, 512, 0.0f, 10.0f};
    // The default of kDry is also 10, so it is moved to 4 first. Otherwise reading 10 afterwards
    // wouldn't prove that the ramp was applied.
    AudioUnitSetParameter(unit, kDry, 0, 0, 4.0f, 0);
    ASSERT_EQ(AudioUnitScheduleParameters(unit, &ramp, 1), noErr);
    EXPECT_EQ(valueOf(unit, kDry), 10.0f);

    // The zeroed scope is the global one. The first event is valid and the second names parameter
    // 40, which doesn't exist.
    AudioUnitParameterEvent events[2] = {};
    events[0].parameter = 3;
    events[0].eventType = kParameterEvent_Immediate;
    events[0].eventValues.immediate = {0, 7.0f};
    events[1] = events[0];
    events[1].parameter = 40;
    EXPECT_EQ(AudioUnitScheduleParameters(unit, events, 2), kAudioUnitErr_InvalidParameter);
    // Events are applied in order and not rolled back, so the 7 from the first event stays
    // although the call as a whole reports the second event's error.
    EXPECT_EQ(valueOf(unit, 3), 7.0f);
    EXPECT_EQ(AudioUnitScheduleParameters(unit, nullptr, 0), noErr);
}

TEST(Dispatch, InitializeNeedsMatchingRatesAndPreparesEveryTime) {
    OpenedTestUnit t(kAudioUnitType_Effect);
    Float64 rate = 48000.0;
    ASSERT_EQ(AudioUnitSetProperty(t.unit, kAudioUnitProperty_SampleRate, kAudioUnitScope_Output, 0, &rate, 8), noErr);
    // Only the output runs at 48000 so far. The mismatch is found before the plug-in is prepared,
    // hence the count of 0 below.
    EXPECT_EQ(AudioUnitInitialize(t.unit), kAudioUnitErr_FormatNotSupported);
    EXPECT_EQ(t.object().prepares, 0);
    ASSERT_EQ(AudioUnitSetProperty(t.unit, kAudioUnitProperty_SampleRate, kAudioUnitScope_Input, 0, &rate, 8), noErr);
    EXPECT_EQ(AudioUnitInitialize(t.unit), noErr);
    // Initializing a unit that is already initialized isn't a shortcut: it prepares and resets
    // again, so both counters reach 2.
    EXPECT_EQ(AudioUnitInitialize(t.unit), noErr);
    EXPECT_EQ(t.object().prepares, 2);
    EXPECT_EQ(t.object().resets, 2);
    EXPECT_EQ(t.object().preparedRate, 48000.0);
    EXPECT_EQ(t.object().preparedFrames, 4096u);
    EXPECT_EQ(t.object().preparedChannels, 2u);
    // 4096 frames times 2 channels gives 8192 samples in each buffer.
    EXPECT_EQ(t.object().inputBuffer.size(), 8192u);
    EXPECT_EQ(t.object().outputBuffer.size(), 8192u);
}

TEST(Dispatch, ResetBeforeInitializeOnlyEmptiesMidi) {
    // A music effect is needed here because a plain effect refuses MIDI events.
    OpenedTestUnit t(kAudioUnitType_MusicEffect);
    ASSERT_EQ(MusicDeviceMIDIEvent(t.unit, 0x90, 60, 100, 0), noErr);
    EXPECT_EQ(AudioUnitReset(t.unit, 0, 0), noErr);
    // The plug-in's own reset isn't called before Initialize, yet the queued note is gone.
    EXPECT_EQ(t.object().resets, 0);
    EXPECT_EQ(t.object().midiCount, 0u);
    ASSERT_EQ(AudioUnitInitialize(t.unit), noErr);
    EXPECT_EQ(t.object().resets, 1);  // Initialize's own, nothing left over
}

TEST(Dispatch, SixteenRenderNotifySlotsAndFreedSlotsAreReused) {
    HostedUnit unit;
    // Only the addresses of these ints matter, as distinct user pointers; their values are never
    // read. There is one more than the 16 slots hold.
    int refCons[17];
    for (int i = 0; i < 16; ++i) ASSERT_EQ(AudioUnitAddRenderNotify(unit, &noteRender, &refCons[i]), noErr);
    EXPECT_EQ(AudioUnitAddRenderNotify(unit, &noteRender, &refCons[16]), memFullErr);
    EXPECT_EQ(AudioUnitRemoveRenderNotify(unit, &noteRender, &refCons[5]), noErr);
    // The user pointer is registered but with noteRender, so nothing is removed. The next two adds
    // confirm it: one fits into the slot that held refCons[5], and the second finds the table full
    // again.
    EXPECT_EQ(AudioUnitRemoveRenderNotify(unit, &otherRender, &refCons[6]), noErr);  // no match is fine
    EXPECT_EQ(AudioUnitAddRenderNotify(unit, &otherRender, &refCons[16]), noErr);
    EXPECT_EQ(AudioUnitAddRenderNotify(unit, &otherRender, &refCons[16]), memFullErr);

    // This unit's slots can be inspected, which shows where a new entry goes. With slot 0 freed
    // and slot 1 still taken, the next add must land in slot 0.
    OpenedTestUnit t(kAudioUnitType_Effect);
    ASSERT_EQ(AudioUnitAddRenderNotify(t.unit, &noteRender, nullptr), noErr);
    ASSERT_EQ(AudioUnitAddRenderNotify(t.unit, &otherRender, nullptr), noErr);
    AudioUnitRemoveRenderNotify(t.unit, &noteRender, nullptr);
    EXPECT_EQ(t.object().renderNotifications.slot(0).proc, nullptr);
    ASSERT_EQ(AudioUnitAddRenderNotify(t.unit, &otherRender, &refCons[0]), noErr);
    EXPECT_EQ(t.object().renderNotifications.slot(0).proc, &otherRender);
    EXPECT_EQ(t.object().renderNotifications.slot(0).refCon, &refCons[0]);
}

namespace {
// Each entry pairs a listener number, 1 for listenerA and 2 for listenerB, with the property id it
// was called for.
struct Calls {
    std::vector<std::pair<int, AudioUnitPropertyID>> seen;
};
void listenerA(void* user, AudioUnit, AudioUnitPropertyID id, AudioUnitScope, AudioUnitElement) {
    static_cast<Calls*>(user)->seen.push_back({1, id});
}
void listenerB(void* user, AudioUnit, AudioUnitPropertyID id, AudioUnitScope, AudioUnitElement) {
    static_cast<Calls*>(user)->seen.push_back({2, id});
}
}  // namespace

TEST(Dispatch, RemovingAListenerMatchesIdAndProcedureWhateverTheUserData) {
    HostedUnit unit;
    Calls one, two;
    const AudioUnitPropertyID frames = kAudioUnitProperty_MaximumFramesPerSlice;
    // Registers each pairing of the two procedures with the two user pointers, so that a removal
    // matching too much or too little changes who is called.
    AudioUnitAddPropertyListener(unit, frames, &listenerA, &one);
    AudioUnitAddPropertyListener(unit, frames, &listenerA, &two);
    AudioUnitAddPropertyListener(unit, frames, &listenerB, &one);
    AudioUnitAddPropertyListener(unit, frames, &listenerB, &two);
    EXPECT_EQ(AudioUnitRemovePropertyListenerWithUserData(unit, frames, &listenerB, &two), noErr);
    // Removal without user data takes out both listenerA entries. The removal before it named its
    // user pointer and took only listenerB with two, so listenerB with one is the sole survivor.
    EXPECT_EQ(AudioUnitRemovePropertyListener(unit, frames, &listenerA), noErr);
    // The value has to differ from the default of 4096, because setting the same frame count
    // notifies nobody.
    UInt32 value = 1024;
    ASSERT_EQ(AudioUnitSetProperty(unit, frames, kAudioUnitScope_Global, 0, &value, 4), noErr);
    EXPECT_TRUE(two.seen.empty());
    ASSERT_EQ(one.seen.size(), 1u);
    EXPECT_EQ(one.seen[0].first, 2);
}

TEST(Dispatch, MidiIsRefusedByEffectsAndQueuedUpToFiveHundredTwelve) {
    HostedUnit effect;
    EXPECT_EQ(MusicDeviceMIDIEvent(effect, 0x90, 60, 100, 0), kAudioUnitErr_InvalidProperty);

    OpenedTestUnit t(kAudioUnitType_MusicEffect);
    // Data bytes are cut to seven bits, so 0xFF and 0x1FF both become 0x7F, while the status byte
    // keeps its top bit.
    EXPECT_EQ(MusicDeviceMIDIEvent(t.unit, 0xFF, 0xFF, 0x1FF, 3), noErr);
    const zam::MIDIEvent& first = t.object().midiQueue[0];
    EXPECT_EQ(first.status, 0xFF);
    EXPECT_EQ(first.data1, 0x7F);
    EXPECT_EQ(first.data2, 0x7F);
    EXPECT_EQ(first.offset, 3u);
    // Adds 511 events to the one already queued, which fills the queue. The offset i tells the
    // events apart, while the data byte wraps at 128.
    for (int i = 1; i < 512; ++i) ASSERT_EQ(MusicDeviceMIDIEvent(t.unit, 0x80, i & 0x7F, 0, i), noErr);
    // One event too many is dropped without an error: the count stays at 512 and the last slot
    // still holds offset 511, not 9.
    EXPECT_EQ(MusicDeviceMIDIEvent(t.unit, 0x90, 1, 1, 9), noErr);
    EXPECT_EQ(t.object().midiCount, 512u);
    EXPECT_EQ(t.object().midiQueue[511].offset, 511u);
    EXPECT_EQ(MusicDeviceSysEx(t.unit, nullptr, 0), noErr);
}

TEST(Dispatch, AUnitWithoutPresetsStartsUntitled) {
    OpenedTestUnit t(kAudioUnitType_Effect, kNoPresetSubtype);
    AUPreset p{};
    UInt32 size = sizeof p;
    ASSERT_EQ(AudioUnitGetProperty(t.unit, kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, &p, &size),
              noErr);
    // The number -1 marks a preset that isn't one of the factory's.
    EXPECT_EQ(p.presetNumber, -1);
    char name[32] = {};
    CFStringGetCString(p.presetName, name, sizeof name, kCFStringEncodingUTF8);
    EXPECT_STREQ(name, "Untitled");
    // The name comes with a reference that the caller has to release.
    CFRelease(p.presetName);
}

TEST(Dispatch, OpenFailureAndUnopenedRecordsAnswerWithoutCrashing) {
    const AudioComponentDescription desc = test_support::productDescription();
    auto factory = test_support::Bundle::shared().factory();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory(nullptr), nullptr);
    // The factory only creates the record. Its methods are used below without Open having been
    // called.
    AudioComponentPlugInInterface* r = factory(&desc);
    float v = 0;
    // A host that skipped Open gets an error, not a crash.
    EXPECT_EQ(AudioUnitGetParameter(reinterpret_cast<AudioUnit>(r), 0, 0, 0, &v), paramErr);
    EXPECT_EQ(AudioUnitInitialize(reinterpret_cast<AudioUnit>(r)), paramErr);
    // Close answers noErr even for a record that was never opened.
    EXPECT_EQ(r->Close(r), noErr);
}

namespace {
// Both vectors grow together, so equal indexes belong to the same announcement.
struct Heard {
    std::vector<AudioUnitParameterID> ids;
    std::vector<float> values;
};
void heard(void* user, void*, const AudioUnitParameter* p, AudioUnitParameterValue v) {
    static_cast<Heard*>(user)->ids.push_back(p->mParameterID);
    static_cast<Heard*>(user)->values.push_back(v);
}
}  // namespace

TEST(ParameterLock, EngagingTheSourceZeroesTheTargetAndAnnouncesItOnTheMainQueue) {
    OpenedTestUnit t(kAudioUnitType_Effect, kLockSubtype);
    // Empties the queue first, so that the counts below cover only what this test posts.
    zam_main_queue_drain();
    Heard h;
    AUParameterListenerRef listener = nullptr;
    ASSERT_EQ(AUListenerCreate(&heard, &h, nullptr, nullptr, 0.0f, &listener), noErr);
    // Only the target, parameter 1, is listened to. The write to the source, parameter 0, is
    // therefore not recorded, and an id in h must be the lock's announcement.
    const AudioUnitParameter knob{t.unit, 1, kAudioUnitScope_Global, 0};
    ASSERT_EQ(AUListenerAddParameter(listener, nullptr, &knob), noErr);

    ASSERT_EQ(AudioUnitSetParameter(t.unit, 0, 0, 0, 1.0f, 0), noErr);
    // Engaging the lock stores a plain 0, which lies below the knob's range. A direct write while
    // engaged is clamped instead and gives 1, as checked further down.
    EXPECT_EQ(valueOf(t.unit, 1), 0.0f);
    EXPECT_TRUE(h.ids.empty()) << "announced later, on the main queue";
    EXPECT_EQ(zam_main_queue_drain(), 1u);
    ASSERT_EQ(h.ids.size(), 1u);
    EXPECT_EQ(h.ids[0], 1u);

    // Engaging again while the knob is already 0 posts nothing.
    ASSERT_EQ(AudioUnitSetParameter(t.unit, 0, 0, 0, 1.0f, 0), noErr);
    EXPECT_EQ(zam_main_queue_pending(), 0u);
    // While engaged a write to the knob stores 0 clamped into the knob's range (1 to 10).
    ASSERT_EQ(AudioUnitSetParameter(t.unit, 1, 0, 0, 8.0f, 0), noErr);
    EXPECT_EQ(valueOf(t.unit, 1), 1.0f);
    // Released, it takes values again.
    AudioUnitSetParameter(t.unit, 0, 0, 0, 0.0f, 0);
    AudioUnitSetParameter(t.unit, 1, 0, 0, 8.0f, 0);
    EXPECT_EQ(valueOf(t.unit, 1), 8.0f);

    AudioUnitParameterInfo info{};
    UInt32 size = sizeof info;
    ASSERT_EQ(AudioUnitGetProperty(t.unit, kAudioUnitProperty_ParameterInfo, 0, 0, &info, &size), noErr);
    // This flag tells a host that changing the parameter can change others, as the lock source
    // does.
    EXPECT_TRUE(info.flags & kAudioUnitParameterFlag_IsGlobalMeta);
    // The listener holds a pointer to h, so it is disposed of while h still exists.
    AUListenerDispose(listener);
}
