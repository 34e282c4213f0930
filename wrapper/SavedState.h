#pragma once

#include <optional>
#include <string>

#include "client/HostUnit.h"

namespace velmora::wrapper {

// The two parts of the unit's ClassInfo dictionary that every plug-in format's state and
// presets carry: LV2 state, VST3 streams and .aupreset files hold the same bytes.
struct SavedState {
    std::optional<std::string> parameters;  // the "data" blob as the unit wrote it
    std::optional<std::string> name;        // the present preset's name
};

// The unit's saved-state dictionary as hosts of the bundle get it; null on failure. Caller releases.
CFDictionaryRef copyClassInfo(AudioUnit unit);

// The blob and the name of the unit's state now; nullopt when the unit gives no dictionary.
std::optional<SavedState> readSavedState(AudioUnit unit);

// Restores `state` into the unit through its ClassInfo property, with the unit's own identity
// keys (version, component codes); a part that is absent is absent from what the unit gets.
// The unit's result code: it refuses damaged data and leaves itself as it was.
OSStatus restoreSavedState(AudioUnit unit, const SavedState& state);

}  // namespace velmora::wrapper
