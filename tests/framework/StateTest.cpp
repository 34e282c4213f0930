/*
 * Saves, edits and restores the state dictionary of a hosted product unit, and selects its
 * presets, through the property calls a host makes. Most restore tests take a state with
 * copyState, change a parameter so that a restore would be visible, edit the dictionary and pass
 * it to restore. They then compare parameter values, the present preset and notification counts.
 * References follow the Core Foundation rules: what a helper or property call creates must be
 * released by the test, while lookup returns a borrowed one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/AudioUnitHost.h"
#include "platform/CoreFoundation.h"
#include "platform/ParameterListeners.h"
#include "product/Parameters.h"
#include "tests/support/BundleHost.h"
#include "platform/CFText.h"

using test_support::HostedUnit;

namespace {

using velmora::kDry;
using velmora::kMeter;

CFStringRef key(const char* k) { return CFStringCreateWithCString(nullptr, k, kCFStringEncodingUTF8); }

// The dictionary keeps the returned value alive, so the value must not be released, nor used after
// the dictionary is gone.
CFTypeRef lookup(CFDictionaryRef d, const char* k) {
    CFStringRef s = key(k);
    CFTypeRef v = CFDictionaryGetValue(d, s);
    CFRelease(s);
    return v;
}

SInt32 number(CFDictionaryRef d, const char* k) {
    // No test expects -99, so a read that writes nothing cannot pass.
    SInt32 v = -99;
    CFNumberGetValue(static_cast<CFNumberRef>(lookup(d, k)), kCFNumberSInt32Type, &v);
    return v;
}

std::string text(CFStringRef s) { return zam::platform::utf8(s); }

// The result is a snapshot that the caller owns and may edit; parameter changes made later do not
// reach it.
CFMutableDictionaryRef copyState(AudioUnit unit) {
    CFMutableDictionaryRef d = nullptr;
    UInt32 size = sizeof d;
    EXPECT_EQ(AudioUnitGetProperty(unit, kAudioUnitProperty_ClassInfo, 0, 0, &d, &size), noErr);
    return d;
}

OSStatus restore(AudioUnit unit, CFPropertyListRef state) {
    return AudioUnitSetProperty(unit, kAudioUnitProperty_ClassInfo, 0, 0, &state, sizeof state);
}

// Takes over the reference v: the dictionary retains it and this function releases the caller's.
// Pass a newly created object, as a borrowed one would lose a reference that its owner still
// counts on.
void put(CFMutableDictionaryRef d, const char* k, CFTypeRef v) {
    CFStringRef s = key(k);
    CFDictionarySetValue(d, s, v);
    CFRelease(s);
    CFRelease(v);
}

CFNumberRef int32(SInt32 v) { return CFNumberCreate(nullptr, kCFNumberSInt32Type, &v); }

// A blob: the magic, then (id, float bits) pairs, big-endian; `extra` trailing bytes.
CFDataRef blob(const std::vector<std::pair<uint32_t, float>>& entries, size_t extra = 0) {
    std::vector<uint8_t> bytes = {'Z', 'A', 'M', 'p'};
    auto word = [&](uint32_t w) {
        // Shifts of 24, 16, 8 and 0 put the highest byte first, whatever the byte order of the
        // machine.
        for (int s = 24; s >= 0; s -= 8) bytes.push_back(static_cast<uint8_t>(w >> s));
    };
    for (auto [id, value] : entries) {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        word(id);
        word(bits);
    }
    bytes.insert(bytes.end(), extra, 0xAB);
    return CFDataCreate(nullptr, bytes.data(), static_cast<CFIndex>(bytes.size()));
}

float valueOf(AudioUnit unit, unsigned id) {
    // NaN equals nothing, itself included, so a read that writes nothing fails the comparison that
    // follows.
    float v = NAN;
    AudioUnitGetParameter(unit, id, 0, 0, &v);
    return v;
}

struct Announcements {
    int anyParameter = 0;
    int presetNotifications = 0;
};

void heardParameter(void* user, void*, const AudioUnitParameter* p, AudioUnitParameterValue) {
    if (p->mParameterID == kDry) ++static_cast<Announcements*>(user)->anyParameter;
}

void heardPreset(void* user, AudioUnit, AudioUnitPropertyID, AudioUnitScope, AudioUnitElement) {
    ++static_cast<Announcements*>(user)->presetNotifications;
}

}  // namespace

TEST(State, FreshStateHoldsCodesBlobAndName) {
    HostedUnit unit;
    CFMutableDictionaryRef d = copyState(unit);
    const AudioComponentDescription desc = test_support::productDescription();
    EXPECT_EQ(CFDictionaryGetCount(d), 6);
    EXPECT_EQ(number(d, "version"), 0);
    EXPECT_EQ(static_cast<OSType>(number(d, "type")), desc.componentType);
    EXPECT_EQ(static_cast<OSType>(number(d, "subtype")), desc.componentSubType);
    EXPECT_EQ(static_cast<OSType>(number(d, "manufacturer")), desc.componentManufacturer);
    EXPECT_EQ(text(static_cast<CFStringRef>(lookup(d, "name"))), "Default");
    auto data = static_cast<CFDataRef>(lookup(d, "data"));
    // 4 bytes of magic plus 11 entries of 8 bytes. Entry n starts at 4 + 8n, so entry 2 is at 20
    // and entry 10 at 84.
    ASSERT_EQ(CFDataGetLength(data), 92);
    const uint8_t* b = CFDataGetBytePtr(data);
    EXPECT_EQ(std::memcmp(b, "ZAMp", 4), 0);
    // Entry 2 is DRY = 10.0f = 0x41200000, big-endian.
    const uint8_t dry[8] = {0, 0, 0, 2, 0x41, 0x20, 0, 0};
    EXPECT_EQ(std::memcmp(b + 4 + 16, dry, 8), 0);
    const uint8_t last[4] = {0, 0, 0, 10};  // LEVEL IN is the last entry: METER is left out
    EXPECT_EQ(std::memcmp(b + 4 + 80, last, 4), 0);
    CFRelease(d);
}

// The state is taken at 3.0 and the value then moves to 8.0, so reading 3.0 afterwards proves the
// restore. The listeners are added after both changes, so the single count comes from the restore.
TEST(State, RoundTripRestoresValuesAnnouncesOnceAndNamesAUserPreset) {
    HostedUnit unit;
    AudioUnitSetParameter(unit, kDry, 0, 0, 3.0f, 0);
    CFMutableDictionaryRef saved = copyState(unit);
    put(saved, "name", CFStringCreateWithCString(nullptr, "My Sound", kCFStringEncodingUTF8));
    AudioUnitSetParameter(unit, kDry, 0, 0, 8.0f, 0);

    Announcements heard;
    AUParameterListenerRef listener = nullptr;
    ASSERT_EQ(AUListenerCreate(&heardParameter, &heard, nullptr, nullptr, 0.0f, &listener), noErr);
    const AudioUnitParameter dry{unit, kDry, 0, 0};
    AUListenerAddParameter(listener, nullptr, &dry);
    AudioUnitAddPropertyListener(unit, kAudioUnitProperty_PresentPreset, &heardPreset, &heard);

    ASSERT_EQ(restore(unit, saved), noErr);
    EXPECT_EQ(valueOf(unit, kDry), 3.0f);
    EXPECT_EQ(heard.anyParameter, 1);
    EXPECT_EQ(heard.presetNotifications, 1);
    AUPreset present{};
    UInt32 size = sizeof present;
    AudioUnitGetProperty(unit, kAudioUnitProperty_PresentPreset, 0, 0, &present, &size);
    EXPECT_EQ(present.presetNumber, -1);
    EXPECT_EQ(text(present.presetName), "My Sound");
    // The property hands out a reference to the name, which the caller must release.
    CFRelease(present.presetName);
    AUListenerDispose(listener);
    CFRelease(saved);
}

TEST(State, RefusalsChangeNothing) {
    struct Case {
        const char* why;
        const char* key;
        CFTypeRef value;  // replaces the key; null removes it
    };
    const Case cases[] = {
        {"version 1", "version", int32(1)},
        {"another subtype", "subtype", int32('Othr')},
        {"another maker", "manufacturer", int32('Othr')},
        {"type as a string", "type", CFStringCreateWithCString(nullptr, "aufx", kCFStringEncodingUTF8)},
        {"version too large for 32 bits", "version",
         [] {
             // The low 32 bits of this number are zero, so a read that cut it to 32 bits would see
             // the accepted version 0.
             SInt64 big = 1LL << 40;
             return static_cast<CFTypeRef>(CFNumberCreate(nullptr, kCFNumberSInt64Type, &big));
         }()},
        {"no version", "version", nullptr},
        {"no manufacturer", "manufacturer", nullptr},
    };
    // Each case saves a state holding 1.0 on a new unit and then sets 6.0. Reading 6.0 after the
    // refusal shows that nothing from the state was applied; a partial restore could leave 1.0.
    for (const Case& c : cases) {
        HostedUnit unit;
        AudioUnitSetParameter(unit, kDry, 0, 0, 1.0f, 0);
        CFMutableDictionaryRef state = copyState(unit);
        AudioUnitSetParameter(unit, kDry, 0, 0, 6.0f, 0);
        CFStringRef k = key(c.key);
        if (c.value) {
            CFDictionarySetValue(state, k, c.value);
            CFRelease(c.value);
        } else {
            CFDictionaryRemoveValue(state, k);
        }
        CFRelease(k);
        EXPECT_EQ(restore(unit, state), kAudioUnitErr_InvalidPropertyValue) << c.why;
        EXPECT_EQ(valueOf(unit, kDry), 6.0f) << c.why;
        CFRelease(state);
    }
    HostedUnit unit;
    CFPropertyListRef notADictionary = CFSTR("state");
    EXPECT_EQ(restore(unit, notADictionary), kAudioUnitErr_InvalidPropertyValue);
    EXPECT_EQ(restore(unit, nullptr), kAudioUnitErr_InvalidPropertyValue);
    CFPropertyListRef s = nullptr;
    // Property 0 is ClassInfo. A size of 7 is one byte short of a 64-bit pointer, so it cannot
    // hold a reference.
    EXPECT_EQ(AudioUnitSetProperty(unit, 0, 0, 0, &s, 7), kAudioUnitErr_InvalidPropertyValue);
}

// A bad entry does not fail the restore: it is skipped or, if out of range, clamped, as 25 becomes
// the DRY maximum of 10. DRY is set to 6.0 beforehand, so an expected 6.0 means that the blob left
// it alone.
TEST(State, BlobEntriesAreCheckedOneByOne) {
    struct Case {
        const char* why;
        CFDataRef data;
        float dry, meter;
    };
    // The 7 extra bytes are one short of an 8-byte entry, the longest tail that cannot be read as
    // another one.
    const Case cases[] = {
        {"an unknown id is skipped", blob({{12, 1.0f}}), 6.0f, 0.0f},
        {"the meter is not restored", blob({{kMeter, 3.0f}}), 6.0f, 0.0f},
        {"out of range is clamped", blob({{kDry, 25.0f}}), 10.0f, 0.0f},
        {"NaN is skipped", blob({{kDry, NAN}}), 6.0f, 0.0f},
        {"infinity is skipped", blob({{kDry, INFINITY}}), 6.0f, 0.0f},
        {"a later entry wins", blob({{kDry, 2.0f}, {kDry, 4.0f}}), 4.0f, 0.0f},
        {"trailing bytes are ignored", blob({{kDry, 2.0f}}, 7), 2.0f, 0.0f},
        {"shorter than one entry restores nothing", blob({}, 7), 6.0f, 0.0f},
    };
    for (const Case& c : cases) {
        HostedUnit unit;
        CFMutableDictionaryRef state = copyState(unit);
        AudioUnitSetParameter(unit, kDry, 0, 0, 6.0f, 0);
        put(state, "data", c.data);
        EXPECT_EQ(restore(unit, state), noErr) << c.why;
        EXPECT_EQ(valueOf(unit, kDry), c.dry) << c.why;
        EXPECT_EQ(valueOf(unit, kMeter), c.meter) << c.why;
        CFRelease(state);
    }
}

// The blob is optional: the name is still taken and the preset change announced once, while DRY
// keeps the 6.0 set after the snapshot.
TEST(State, WithoutDataStillNamesAndAnnounces) {
    HostedUnit unit;
    CFMutableDictionaryRef state = copyState(unit);
    CFStringRef data = key("data");
    CFDictionaryRemoveValue(state, data);
    CFRelease(data);
    put(state, "name", CFStringCreateWithCString(nullptr, "Empty", kCFStringEncodingUTF8));
    AudioUnitSetParameter(unit, kDry, 0, 0, 6.0f, 0);
    Announcements heard;
    AudioUnitAddPropertyListener(unit, kAudioUnitProperty_PresentPreset, &heardPreset, &heard);
    EXPECT_EQ(restore(unit, state), noErr);
    EXPECT_EQ(valueOf(unit, kDry), 6.0f);
    EXPECT_EQ(heard.presetNotifications, 1);
    AUPreset present{};
    UInt32 size = sizeof present;
    AudioUnitGetProperty(unit, kAudioUnitProperty_PresentPreset, 0, 0, &present, &size);
    EXPECT_EQ(text(present.presetName), "Empty");
    CFRelease(present.presetName);
    CFRelease(state);
}

TEST(Presets, ChoosingByNumberAppliesTheFactoryValuesAndName) {
    HostedUnit unit;
    Announcements heard;
    AudioUnitAddPropertyListener(unit, kAudioUnitProperty_PresentPreset, &heardPreset, &heard);
    // For a factory number the unit reports its own name for the preset, so the one passed in has
    // no effect.
    AUPreset choose{3, CFSTR("ignored")};
    ASSERT_EQ(AudioUnitSetProperty(unit, kAudioUnitProperty_PresentPreset, 0, 0, &choose, sizeof choose), noErr);
    EXPECT_EQ(valueOf(unit, kDry), 4.95f);
    EXPECT_EQ(valueOf(unit, 4), 1.0f);  // STRESSOR
    EXPECT_EQ(heard.presetNotifications, 1);
    AUPreset present{};
    UInt32 size = sizeof present;
    AudioUnitGetProperty(unit, kAudioUnitProperty_PresentPreset, 0, 0, &present, &size);
    EXPECT_EQ(present.presetNumber, 3);
    EXPECT_EQ(text(present.presetName), "Crisp Presence");
    CFRelease(present.presetName);
}

// The number -1 names the current sound without changing it, so DRY stays at 6.0, but a name is
// required. Factory numbers run from 0 to 10, so 11 is refused, and the refusals leave "Live" in
// place.
TEST(Presets, UserNamesAndRefusals) {
    HostedUnit unit;
    AudioUnitSetParameter(unit, kDry, 0, 0, 6.0f, 0);
    AUPreset user{-1, CFSTR("Live")};
    ASSERT_EQ(AudioUnitSetProperty(unit, kAudioUnitProperty_PresentPreset, 0, 0, &user, sizeof user), noErr);
    EXPECT_EQ(valueOf(unit, kDry), 6.0f);
    AUPreset unnamed{-1, nullptr};
    EXPECT_EQ(AudioUnitSetProperty(unit, kAudioUnitProperty_PresentPreset, 0, 0, &unnamed, sizeof unnamed),
              kAudioUnitErr_InvalidPropertyValue);
    AUPreset beyond{11, nullptr};
    EXPECT_EQ(AudioUnitSetProperty(unit, kAudioUnitProperty_PresentPreset, 0, 0, &beyond, sizeof beyond),
              kAudioUnitErr_InvalidPropertyValue);
    EXPECT_EQ(AudioUnitSetProperty(unit, kAudioUnitProperty_PresentPreset, 0, 0, &beyond, 15),
              kAudioUnitErr_InvalidPropertyValue);
    AUPreset present{};
    UInt32 size = sizeof present;
    AudioUnitGetProperty(unit, kAudioUnitProperty_PresentPreset, 0, 0, &present, &size);
    EXPECT_EQ(present.presetNumber, -1);
    EXPECT_EQ(text(present.presetName), "Live");
    CFRelease(present.presetName);
}

TEST(Presets, FactoryListHoldsElevenRecordsInOrder) {
    HostedUnit unit;
    CFArrayRef list = nullptr;
    UInt32 size = sizeof list;
    ASSERT_EQ(AudioUnitGetProperty(unit, kAudioUnitProperty_FactoryPresets, 0, 0, &list, &size), noErr);
    ASSERT_EQ(CFArrayGetCount(list), 11);
    const char* names[] = {"Default",     "Open Air", "Dense Shine", "Crisp Presence", "Bright Lift", "Tape Encoded",
                           "Whisper Air", "Mid Glow", "Mid Crush",   "Radio Front",    "Total Squash"};
    for (CFIndex i = 0; i < 11; ++i) {
        // The array holds pointers to AUPreset records, not Core Foundation objects. They are read
        // before the list is released, and the names are not released one by one.
        auto* p = static_cast<const AUPreset*>(CFArrayGetValueAtIndex(list, i));
        EXPECT_EQ(p->presetNumber, i);
        EXPECT_EQ(text(p->presetName), names[i]);
    }
    CFRelease(list);
}
