#pragma once

#include <optional>
#include <string>

#include "client/HostUnit.h"

namespace velmora_lv2 {

// The two parts of the unit's ClassInfo dictionary that LV2 state and presets carry.
struct SavedState {
    std::optional<std::string> parameters;  // the "data" blob as the unit wrote it
    std::optional<std::string> name;        // the present preset's name
};

// The unit's saved-state dictionary as hosts of the bundle get it; null on failure. Caller releases.
CFDictionaryRef copyClassInfo(AudioUnit unit);

// The blob and the name of the unit's state now; nullopt when the unit gives no dictionary.
std::optional<SavedState> readSavedState(AudioUnit unit);

}  // namespace velmora_lv2
