#pragma once

#include <vector>

#include "platform/ParameterListeners.h"

namespace velmora::wrapper {

// How a wrapper hears the embedded editor's edits: value changes and the gestures around them on
// the given parameters, delivered to `proc` with `self`. Throws when the listener cannot be made;
// the caller disposes of the one returned.
AUEventListenerRef listenToEditorEdits(AudioUnit unit, const std::vector<AudioUnitParameterID>& parameters,
                                       AUEventListenerProc proc, void* self);

}  // namespace velmora::wrapper
