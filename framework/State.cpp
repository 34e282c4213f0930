/*
 * Saves a unit's state as a property list dictionary, restores it, and applies presets.
 * copyClassInfo writes the component's identity, a blob of id and value pairs and the present
 * preset's name; restoreClassInfo checks the identity, then reads the same layout back. Restoring
 * and applying a preset both clamp each value before storing it, and call enforceLock and
 * announceAllParameters once, after the last value is in. Both also leave meters alone.
 */
#include <cmath>
#include <cstring>
#include <vector>

#include "framework/AudioUnitBase.h"

namespace zam {

namespace {

// Leads the blob. On restore, a blob that starts otherwise has its values ignored, but the rest of
// the dictionary still counts.
constexpr uint8_t kBlobMagic[4] = {'Z', 'A', 'M', 'p'};

// Shifts fix the byte order whatever the processor: 1.0f has the bits 0x3F800000 and goes out as
// 3F 80 00 00.
void putBigEndian(std::vector<uint8_t>& out, uint32_t word) {
    out.push_back(static_cast<uint8_t>(word >> 24));
    out.push_back(static_cast<uint8_t>(word >> 16));
    out.push_back(static_cast<uint8_t>(word >> 8));
    out.push_back(static_cast<uint8_t>(word));
}

// Each byte is widened before its shift; a plain uint8_t would become an int, and 0x80 shifted by
// 24 would run into the sign bit.
uint32_t getBigEndian(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// The dictionary retains what it is given, so both objects are released here. If either cannot be
// created, the key is left out.
void setNumber(CFMutableDictionaryRef dict, const char* key, SInt32 value) {
    CFStringRef k = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
    CFNumberRef n = CFNumberCreate(nullptr, kCFNumberSInt32Type, &value);
    if (k && n) CFDictionarySetValue(dict, k, n);
    if (n) CFRelease(n);
    if (k) CFRelease(k);
}

// The value is borrowed from the dictionary: callers must not release it, and must retain it to
// keep it longer than the dictionary.
CFTypeRef lookup(CFDictionaryRef dict, const char* key) {
    CFStringRef k = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
    if (!k) return nullptr;
    CFTypeRef value = CFDictionaryGetValue(dict, k);
    CFRelease(k);
    return value;
}

// A present CFNumber that converts to SInt32 without loss.
bool readInt32(CFDictionaryRef dict, const char* key, SInt32& out) {
    CFTypeRef value = lookup(dict, key);
    if (!value || CFGetTypeID(value) != CFNumberGetTypeID()) return false;
    return CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberSInt32Type, &out);
}

}  // namespace

// The caller owns the result and must release it; it is null when no dictionary can be created.
CFMutableDictionaryRef AudioUnitBase::copyClassInfo() const {
    CFMutableDictionaryRef dict =
        CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    if (!dict) return nullptr;
    setNumber(dict, "version", 0);
    setNumber(dict, "type", static_cast<SInt32>(desc.componentType));
    setNumber(dict, "subtype", static_cast<SInt32>(desc.componentSubType));
    setNumber(dict, "manufacturer", static_cast<SInt32>(desc.componentManufacturer));

    std::vector<uint8_t> blob(std::begin(kBlobMagic), std::end(kBlobMagic));
    // Room for the four leading bytes and eight for each parameter: ten parameters need at most 84
    // bytes, fewer when some are meters.
    blob.reserve(4 + 8 * params.size());
    for (size_t id = 0; id < params.size(); ++id) {
        // Each pair carries its own id, so a skipped meter does not shift the parameters after it.
        if (params[id].meter) continue;
        const float v = values[id].load();
        uint32_t bits;
        // Copies the float's bits as they are, so a value comes back without rounding.
        std::memcpy(&bits, &v, sizeof bits);
        putBigEndian(blob, static_cast<uint32_t>(id));
        putBigEndian(blob, bits);
    }
    CFDataRef data = CFDataCreate(nullptr, blob.data(), static_cast<CFIndex>(blob.size()));
    CFStringRef dataKey = CFStringCreateWithCString(nullptr, "data", kCFStringEncodingUTF8);
    if (data && dataKey) CFDictionarySetValue(dict, dataKey, data);
    if (dataKey) CFRelease(dataKey);
    if (data) CFRelease(data);

    CFStringRef nameKey = CFStringCreateWithCString(nullptr, "name", kCFStringEncodingUTF8);
    if (nameKey && presentPreset.presetName) CFDictionarySetValue(dict, nameKey, presentPreset.presetName);
    if (nameKey) CFRelease(nameKey);

    const_cast<AudioUnitBase*>(this)->saveExtraState(dict);
    return dict;
}

// Every identity check comes before the first store, so a refused dictionary changes nothing. A
// missing or unusable blob is no error: the parameters then keep their current values.
OSStatus AudioUnitBase::restoreClassInfo(const void* propertyList) {
    if (!propertyList || CFGetTypeID(propertyList) != CFDictionaryGetTypeID())
        return kAudioUnitErr_InvalidPropertyValue;
    const auto dict = static_cast<CFDictionaryRef>(propertyList);

    SInt32 version = -1, type = 0, subtype = 0, manufacturer = 0;
    if (!readInt32(dict, "version", version) || version != 0) return kAudioUnitErr_InvalidPropertyValue;
    if (!readInt32(dict, "type", type) || !readInt32(dict, "subtype", subtype) ||
        !readInt32(dict, "manufacturer", manufacturer))
        return kAudioUnitErr_InvalidPropertyValue;
    if (static_cast<UInt32>(type) != desc.componentType || static_cast<UInt32>(subtype) != desc.componentSubType ||
        static_cast<UInt32>(manufacturer) != desc.componentManufacturer)
        return kAudioUnitErr_InvalidPropertyValue;

    CFTypeRef data = lookup(dict, "data");
    if (data && CFGetTypeID(data) == CFDataGetTypeID()) {
        const auto blobRef = static_cast<CFDataRef>(data);
        const CFIndex length = CFDataGetLength(blobRef);
        const uint8_t* blob = CFDataGetBytePtr(blobRef);
        // Twelve bytes are the leading four and one pair, the least that holds a value.
        if (length >= 12 && blob && std::memcmp(blob, kBlobMagic, 4) == 0) {
            // A tail too short for a pair is ignored: with 23 bytes, the pairs at 4 and 12 are
            // read and the last three bytes are left.
            for (CFIndex at = 4; at + 8 <= length; at += 8) {
                const uint32_t id = getBigEndian(blob + at);
                const uint32_t bits = getBigEndian(blob + at + 4);
                float v;
                std::memcpy(&v, &bits, sizeof v);
                // The id comes from the blob and is used as an index, so its bound is tested
                // first. A bad pair is skipped alone; the pairs after it still load.
                if (id >= params.size() || params[id].meter || !std::isfinite(v)) continue;
                storeValue(id, clampToRange(id, v));
            }
        }
    }

    restoreExtraState(dict);
    // Comes after the parameters and the extra state and before the announcements, so listeners
    // hear of the settled values.
    enforceLock();
    CFTypeRef name = lookup(dict, "name");
    // The number -1 marks a preset outside the factory list. Without a name in the dictionary, the
    // present preset stays as it was.
    if (name && CFGetTypeID(name) == CFStringGetTypeID())
        setPresentPreset(AUPreset{-1, static_cast<CFStringRef>(name)});
    announceAllParameters();
    notify(kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0);
    return noErr;
}

// The index must be below presets.size(); it is not checked here. A preset with fewer values than
// there are parameters leaves the remaining ones untouched, and surplus values are ignored.
void AudioUnitBase::applyPreset(unsigned long index) {
    const std::vector<float>& vals = presets[index].values;
    for (size_t i = 0; i < vals.size() && i < params.size(); ++i) {
        if (params[i].meter || params[i].ignorePresets) continue;
        storeValue(static_cast<unsigned>(i), clampToRange(static_cast<unsigned>(i), vals[i]));
    }
    enforceLock();
    announceAllParameters();
}

// Takes its own reference to the name, so the caller keeps and releases its own.
void AudioUnitBase::setPresentPreset(const AUPreset& preset) {
    // Retain first: the new name may be the one already held.
    if (preset.presetName) CFRetain(preset.presetName);
    if (presentPreset.presetName) CFRelease(presentPreset.presetName);
    presentPreset = preset;
}

// A negative number only records the caller's name and changes no parameter. From zero up, the
// number is an index into the factory presets, whose values are applied.
OSStatus AudioUnitBase::setPresentPresetProperty(const AUPreset& preset) {
    if (preset.presetNumber < 0) {
        if (!preset.presetName) return kAudioUnitErr_InvalidPropertyValue;
        setPresentPreset(preset);
    } else {
        const auto number = static_cast<unsigned long>(preset.presetNumber);
        if (number >= presets.size()) return kAudioUnitErr_InvalidPropertyValue;
        applyPreset(number);
        // The name comes from the factory list, since a host may pass a number with a null name.
        // The index was checked against presets, so both lists must have the same length.
        setPresentPreset(factoryPresets[number]);
        factoryPresetApplied(number);
    }
    notify(kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0);
    return noErr;
}

}  // namespace zam
