#include "client/RenderCalls.h"

#include <stdexcept>

namespace velmora::client {

RenderCalls::RenderCalls(AudioUnit unit) {
    // A unit is its interface record, as the platform's host calls take it.
    auto* record = reinterpret_cast<AudioComponentPlugInInterface*>(unit);
    if (!record || !record->Lookup) throw std::runtime_error("no unit to render");
    self_ = record;
    render_ = reinterpret_cast<AudioUnitRenderProc>(record->Lookup(kAudioUnitRenderSelect));
    getParameter_ = reinterpret_cast<AudioUnitGetParameterProc>(record->Lookup(kAudioUnitGetParameterSelect));
    if (!render_ || !getParameter_) throw std::runtime_error("the unit answers no Render or GetParameter");
}

}  // namespace velmora::client
