/*
 * Creates one event listener and registers it for value changes and for the start and end of
 * gestures on each given parameter. Two parameters make six registrations.
 */
#include "wrapper/EditorEdits.h"

#include <stdexcept>

namespace velmora::wrapper {

AUEventListenerRef listenToEditorEdits(AudioUnit unit, const std::vector<AudioUnitParameterID>& parameters,
                                       AUEventListenerProc proc, void* self) {
    AUEventListenerRef listener = nullptr;
    // Nothing has been registered yet at this point, so a throw leaves the caller with no listener
    // to dispose of.
    if (AUEventListenerCreate(proc, self, nullptr, nullptr, 0, 0, &listener) != noErr)
        throw std::runtime_error("cannot listen to the editor's edits");
    for (AudioUnitParameterID id : parameters)
        for (AudioUnitEventType type :
             {kAudioUnitEvent_ParameterValueChange, kAudioUnitEvent_BeginParameterChangeGesture,
              kAudioUnitEvent_EndParameterChangeGesture}) {
            AudioUnitEvent e{};
            e.mEventType = type;
            // Only the global scope, element 0, is heard.
            e.mArgument.mParameter = {unit, id, kAudioUnitScope_Global, 0};
            AUEventListenerAddEventType(listener, self, &e);
        }
    return listener;
}

}  // namespace velmora::wrapper
