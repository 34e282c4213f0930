/*
 * Holds a unit's restore of a saved state to a separate reading of the same property list.
 * describeState reduces the list to an expectation, and restoreAndCheck sets the list on the unit
 * and compares the answer, the values and the present preset with it. expectedValues replays the
 * blob over the values from before, so these must be taken before the set. The unit's own state is
 * then read back, compared with its values and restored once more. The expectation borrows its
 * name from the list, so the list must stay alive until the check ends.
 */
#include "tests/fuzz/RestoreCheck.h"

#include <cmath>
#include <cstring>

#include "platform/AudioUnitHost.h"
#include "tests/fuzz/Check.h"

namespace fuzz {

namespace {

constexpr uint8_t kMagic[4] = {'Z', 'A', 'M', 'p'};

// Each byte is widened to 32 unsigned bits first; as a promoted int, a top byte of 0x80 or more
// would shift into the sign bit.
uint32_t bigEndian(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// The result is borrowed from dict, or null when the key is absent; only the temporary key is
// released.
CFTypeRef lookup(CFDictionaryRef dict, const char* key) {
    CFStringRef k = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
    CFTypeRef v = CFDictionaryGetValue(dict, k);
    CFRelease(k);
    return v;
}

// CFNumberGetValue reports failure when a conversion loses information, so a real 0.0 matches 0
// while 0.5 or a number too wide for 32 bits does not.
bool numberEquals(CFDictionaryRef dict, const char* key, SInt32 wanted) {
    CFTypeRef v = lookup(dict, key);
    SInt32 n = 0;
    return v && CFGetTypeID(v) == CFNumberGetTypeID() &&
           CFNumberGetValue(static_cast<CFNumberRef>(v), kCFNumberSInt32Type, &n) && n == wanted;
}

// The values after a restore of blob, from the stated layout alone.
Values expectedValues(const ProductUnit& unit, Values values, const std::vector<uint8_t>& blob) {
    if (blob.size() < 12 || std::memcmp(blob.data(), kMagic, 4) != 0) return values;
    // A partial entry at the end is ignored: 23 bytes give entries at 4 and 12, and the last 3
    // bytes are dropped. When an id repeats, the later entry wins.
    for (size_t at = 4; at + 8 <= blob.size(); at += 8) {
        const uint32_t id = bigEndian(&blob[at]);
        const uint32_t bits = bigEndian(&blob[at + 4]);
        float v;
        std::memcpy(&v, &bits, sizeof v);
        // The range test comes first because id is used as an index below. NaN must be skipped
        // here, as both comparisons of the clamp would be false and let it through.
        if (id >= values.size() || unit.isMeter(id) || !std::isfinite(v)) continue;
        values[id] = v < unit.minValue(id) ? unit.minValue(id) : v > unit.maxValue(id) ? unit.maxValue(id) : v;
    }
    return values;
}

bool sameName(CFStringRef a, CFStringRef b) { return a == b || (a && b && CFEqual(a, b)); }

OSStatus setClassInfo(ProductUnit& unit, CFPropertyListRef list, UInt32 size) {
    // Exactly the bytes offered, so that reading past them is caught.
    std::vector<unsigned char> buffer(size ? size : 1);
    // What is copied is the pointer itself, not the list. A size below that of a pointer offers
    // only its first bytes, and a larger one is padded with zeros.
    std::memcpy(buffer.data(), &list, size < sizeof list ? size : sizeof list);
    return AudioUnitSetProperty(unit, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, buffer.data(), size);
}

// The saved state must hold the unit's values, in the stated layout, and its present name.
void requireStateDescribes(const ProductUnit& unit, CFDictionaryRef state, const Values& values, CFStringRef name) {
    CFTypeRef data = lookup(state, "data");
    require(data && CFGetTypeID(data) == CFDataGetTypeID(), "a saved state holds data");
    const auto blob = static_cast<CFDataRef>(data);
    const uint8_t* bytes = CFDataGetBytePtr(blob);
    size_t at = 4;
    require(CFDataGetLength(blob) >= 4 && std::memcmp(bytes, kMagic, 4) == 0, "a saved blob starts with the magic");
    for (unsigned id = 0; id < values.size(); ++id) {
        // Meters have no entry, so the offset stays put and the next parameter follows directly.
        if (unit.isMeter(id)) continue;
        require(static_cast<size_t>(CFDataGetLength(blob)) >= at + 8, "a saved blob holds every parameter");
        uint32_t bits;
        // Bits are compared instead of floats, so -0.0 saved as 0.0 would fail.
        std::memcpy(&bits, &values[id], sizeof bits);
        require(bigEndian(bytes + at) == id && bigEndian(bytes + at + 4) == bits, "a saved blob holds the values");
        at += 8;
    }
    require(static_cast<size_t>(CFDataGetLength(blob)) == at, "a saved blob holds nothing more");
    CFTypeRef savedName = lookup(state, "name");
    require(sameName(static_cast<CFStringRef>(savedName), name), "a saved state holds the present name");
}

}  // namespace

StateExpectation describeState(CFPropertyListRef list, const AudioComponentDescription& desc) {
    StateExpectation e;
    // Null is tested first because CFGetTypeID needs an object. Any list that is not a dictionary
    // keeps the defaults, which expect a refusal.
    if (!list || CFGetTypeID(list) != CFDictionaryGetTypeID()) return e;
    const auto dict = static_cast<CFDictionaryRef>(list);
    e.acceptable = numberEquals(dict, "version", 0) &&
                   numberEquals(dict, "type", static_cast<SInt32>(desc.componentType)) &&
                   numberEquals(dict, "subtype", static_cast<SInt32>(desc.componentSubType)) &&
                   numberEquals(dict, "manufacturer", static_cast<SInt32>(desc.componentManufacturer));
    CFTypeRef name = lookup(dict, "name");
    if (name && CFGetTypeID(name) == CFStringGetTypeID()) e.name = static_cast<CFStringRef>(name);
    CFTypeRef data = lookup(dict, "data");
    if (data && CFGetTypeID(data) == CFDataGetTypeID()) {
        const auto d = static_cast<CFDataRef>(data);
        // An empty CFData still counts as a blob; expectedValues then finds it too short and
        // changes nothing.
        e.hasBlob = true;
        e.blob.assign(CFDataGetBytePtr(d), CFDataGetBytePtr(d) + CFDataGetLength(d));
    }
    return e;
}

void restoreAndCheck(ProductUnit& unit, CFPropertyListRef list, UInt32 size, const StateExpectation& expect) {
    const Values before = unit.values();
    const AUPreset presetBefore = unit.presentPreset();

    const OSStatus result = setClassInfo(unit, list, size);
    require(result == noErr || result == kAudioUnitErr_InvalidPropertyValue, "a restore answers 0 or -10851");
    // A size above that of a pointer is still acceptable; only a shorter one must be refused.
    const bool accepted = size >= sizeof list && expect.acceptable;
    require((result == noErr) == accepted, "a restore is accepted exactly when the state is valid");

    const Values after = unit.values();
    const Values wanted = accepted && expect.hasBlob ? expectedValues(unit, before, expect.blob) : before;
    for (size_t id = 0; id < after.size(); ++id)
        require(after[id] == wanted[id], "a restore leaves exactly the values its blob asks for");
    unit.requireValuesInRange();

    const AUPreset preset = unit.presentPreset();
    if (accepted && expect.name) {
        require(preset.presetNumber == -1 && sameName(preset.presetName, expect.name),
                "a restore with a name makes it the present preset");
    } else {
        require(
            preset.presetNumber == presetBefore.presetNumber && sameName(preset.presetName, presetBefore.presetName),
            "a restore without a name keeps the present preset");
    }
    // presentPreset hands its caller a reference to the name, so both names are released here,
    // each after its last comparison.
    CFRelease(presetBefore.presetName);

    CFPropertyListRef saved = nullptr;
    UInt32 savedSize = sizeof saved;
    require(AudioUnitGetProperty(unit, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &saved, &savedSize) ==
                    noErr &&
                saved && CFGetTypeID(saved) == CFDictionaryGetTypeID(),
            "the state can be read back as a dictionary");
    requireStateDescribes(unit, static_cast<CFDictionaryRef>(saved), after, preset.presetName);
    require(setClassInfo(unit, saved, sizeof saved) == noErr, "a state read back restores");
    const Values again = unit.values();
    // Bitwise this time, unlike the == after the first restore, which takes -0.0 and 0.0 as equal.
    for (size_t id = 0; id < again.size(); ++id)
        require(std::memcmp(&again[id], &after[id], sizeof(float)) == 0, "restoring a saved state changes nothing");
    CFRelease(saved);
    CFRelease(preset.presetName);
}

}  // namespace fuzz
