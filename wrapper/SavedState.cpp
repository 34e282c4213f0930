/*
 * Moves two entries of an audio unit's ClassInfo dictionary, "data" and "name", out to C++ strings
 * and back. Reading copies both out of a dictionary that it then releases. Restoring edits a
 * mutable copy of the unit's present dictionary and sets the whole as the property, so the other
 * keys stay as the unit gave them.
 */
#include "wrapper/SavedState.h"

#include "platform/CoreFoundation.h"

namespace velmora::wrapper {

CFDictionaryRef copyClassInfo(AudioUnit unit) {
    CFPropertyListRef state = nullptr;
    UInt32 size = sizeof state;
    if (AudioUnitGetProperty(unit, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &state, &size) != noErr)
        return nullptr;
    // A property list need not be a dictionary, so the type is checked before the cast; a null
    // state passes through as null.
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
    // Both values are borrowed from `info`, so they are not released here and must be copied
    // before `info` goes.
    const auto data = static_cast<CFDataRef>(CFDictionaryGetValue(info, CFSTR("data")));
    if (data && CFGetTypeID(data) == CFDataGetTypeID())
        s.parameters = std::string(reinterpret_cast<const char*>(CFDataGetBytePtr(data)),
                                   static_cast<size_t>(CFDataGetLength(data)));
    const auto name = static_cast<CFStringRef>(CFDictionaryGetValue(info, CFSTR("name")));
    if (name && CFGetTypeID(name) == CFStringGetTypeID()) s.name = velmora::client::cfText(name);
    CFRelease(info);
    return s;
}

OSStatus restoreSavedState(AudioUnit unit, const SavedState& state) {
    CFDictionaryRef current = copyClassInfo(unit);
    if (!current) return kAudioUnitErr_InvalidPropertyValue;
    // Capacity 0 sets no limit. The copy retains its values, so `current` can go at once.
    CFMutableDictionaryRef next = CFDictionaryCreateMutableCopy(nullptr, 0, current);
    CFRelease(current);
    if (!next) return memFullErr;
    if (state.parameters) {
        CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(state.parameters->data()),
                                      static_cast<CFIndex>(state.parameters->size()));
        CFDictionarySetValue(next, CFSTR("data"), data);
        CFRelease(data);
    } else {
        CFDictionaryRemoveValue(next, CFSTR("data"));
    }
    // Null also results from text that is not valid UTF-8; the name is then removed as if absent.
    CFStringRef name =
        state.name ? CFStringCreateWithCString(nullptr, state.name->c_str(), kCFStringEncodingUTF8) : nullptr;
    if (name) {
        CFDictionarySetValue(next, CFSTR("name"), name);
        CFRelease(name);
    } else {
        CFDictionaryRemoveValue(next, CFSTR("name"));
    }
    CFPropertyListRef list = next;
    const OSStatus result =
        AudioUnitSetProperty(unit, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &list, sizeof list);
    CFRelease(next);
    return result;
}

}  // namespace velmora::wrapper
