#include "lv2/StateExtension.h"

#include <lv2/atom/atom.h>

#include <string>

#include "host/HostUnit.h"
#include "lv2/Identity.h"
#include "lv2/Instance.h"
#include "platform/CoreFoundation.h"

namespace velmora_lv2 {

namespace {

struct Uris {
    LV2_URID parameters, name, chunk, string;
};

Uris mapUris(LV2_URID_Map* map) {
    return {map->map(map->handle, kStateParameters), map->map(map->handle, kStateName),
            map->map(map->handle, LV2_ATOM__Chunk), map->map(map->handle, LV2_ATOM__String)};
}

// The unit's saved state as hosts of the bundle get it; null on failure. Caller releases.
CFDictionaryRef copyClassInfo(AudioUnit unit) {
    CFPropertyListRef state = nullptr;
    UInt32 size = sizeof state;
    if (AudioUnitGetProperty(unit, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &state, &size) != noErr)
        return nullptr;
    if (state && CFGetTypeID(state) != CFDictionaryGetTypeID()) {
        CFRelease(state);
        return nullptr;
    }
    return static_cast<CFDictionaryRef>(state);
}

LV2_State_Status save(LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state, uint32_t,
                      const LV2_Feature* const*) {
    auto* self = static_cast<Instance*>(handle);
    LV2_URID_Map* map = self->features().map;
    if (!map) return LV2_STATE_ERR_NO_FEATURE;
    const Uris uris = mapUris(map);
    CFDictionaryRef info = copyClassInfo(self->unit());
    if (!info) return LV2_STATE_ERR_UNKNOWN;
    LV2_State_Status status = LV2_STATE_SUCCESS;
    const uint32_t flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    const auto data = static_cast<CFDataRef>(CFDictionaryGetValue(info, CFSTR("data")));
    if (data && CFGetTypeID(data) == CFDataGetTypeID())
        status = store(state, uris.parameters, CFDataGetBytePtr(data), static_cast<size_t>(CFDataGetLength(data)),
                       uris.chunk, flags);
    const auto name = static_cast<CFStringRef>(CFDictionaryGetValue(info, CFSTR("name")));
    if (status == LV2_STATE_SUCCESS && name && CFGetTypeID(name) == CFStringGetTypeID()) {
        const std::string text = host::cfText(name);
        status = store(state, uris.name, text.c_str(), text.size() + 1, uris.string, flags);
    }
    CFRelease(info);
    return status;
}

LV2_State_Status restore(LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state, uint32_t,
                         const LV2_Feature* const*) {
    auto* self = static_cast<Instance*>(handle);
    LV2_URID_Map* map = self->features().map;
    if (!map) return LV2_STATE_ERR_NO_FEATURE;
    const Uris uris = mapUris(map);
    // The unit's own identity keys (version, component codes) with the saved data and name.
    CFDictionaryRef current = copyClassInfo(self->unit());
    if (!current) return LV2_STATE_ERR_UNKNOWN;
    CFMutableDictionaryRef next = CFDictionaryCreateMutableCopy(nullptr, 0, current);
    CFRelease(current);

    size_t size = 0;
    uint32_t type = 0, flags = 0;
    const void* blob = retrieve(state, uris.parameters, &size, &type, &flags);
    if (blob && type == uris.chunk) {
        CFDataRef data = CFDataCreate(nullptr, static_cast<const UInt8*>(blob), static_cast<CFIndex>(size));
        CFDictionarySetValue(next, CFSTR("data"), data);
        CFRelease(data);
    } else {
        CFDictionaryRemoveValue(next, CFSTR("data"));
    }
    const void* text = retrieve(state, uris.name, &size, &type, &flags);
    if (text && type == uris.string && size > 0 && static_cast<const char*>(text)[size - 1] == '\0') {
        CFStringRef name = CFStringCreateWithCString(nullptr, static_cast<const char*>(text), kCFStringEncodingUTF8);
        if (name) {
            CFDictionarySetValue(next, CFSTR("name"), name);
            CFRelease(name);
        }
    } else {
        CFDictionaryRemoveValue(next, CFSTR("name"));
    }
    CFPropertyListRef list = next;
    const OSStatus result = AudioUnitSetProperty(self->unit(), kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global,
                                                 0, &list, sizeof list);
    CFRelease(next);
    if (result != noErr) return LV2_STATE_ERR_UNKNOWN;
    self->adoptUnitValues();
    return LV2_STATE_SUCCESS;
}

const LV2_State_Interface kInterface = {&save, &restore};

}  // namespace

const LV2_State_Interface* stateInterface() { return &kInterface; }

}  // namespace velmora_lv2
