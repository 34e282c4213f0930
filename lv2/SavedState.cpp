/*
 * Fetches the unit's ClassInfo dictionary and copies its parameter blob and preset name into C++
 * strings, so callers of readSavedState() have no Core Foundation object to release.
 */
#include "lv2/SavedState.h"

#include "platform/CoreFoundation.h"

namespace velmora_lv2 {

CFDictionaryRef copyClassInfo(AudioUnit unit) {
    CFPropertyListRef state = nullptr;
    UInt32 size = sizeof state;
    if (AudioUnitGetProperty(unit, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &state, &size) != noErr)
        return nullptr;
    // The type is checked before the cast; a state that is no dictionary is released here, as the
    // caller gets only null.
    if (state && CFGetTypeID(state) != CFDictionaryGetTypeID()) {
        CFRelease(state);
        return nullptr;
    }
    return static_cast<CFDictionaryRef>(state);
}

std::optional<SavedState> readSavedState(AudioUnit unit) {
    CFDictionaryRef info = copyClassInfo(unit);
    if (!info) return std::nullopt;
    SavedState s;
    // Both values are borrowed from the dictionary: they are not released themselves and must be
    // copied before it is. A missing or wrongly typed entry leaves its field unset.
    const auto data = static_cast<CFDataRef>(CFDictionaryGetValue(info, CFSTR("data")));
    if (data && CFGetTypeID(data) == CFDataGetTypeID())
        s.parameters = std::string(reinterpret_cast<const char*>(CFDataGetBytePtr(data)),
                                   static_cast<size_t>(CFDataGetLength(data)));
    const auto name = static_cast<CFStringRef>(CFDictionaryGetValue(info, CFSTR("name")));
    if (name && CFGetTypeID(name) == CFStringGetTypeID()) s.name = client::cfText(name);
    CFRelease(info);
    return s;
}

}  // namespace velmora_lv2
