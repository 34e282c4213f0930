#pragma once

#include "platform/AudioUnitConstants.h"
#include "platform/AudioUnitTypes.h"

namespace velmora::client {

// A unit's Render and GetParameter functions, asked of its interface record once. Each
// AudioUnitRender and AudioUnitGetParameter asks the record's Lookup again and checks what it
// gets; a wrapper that renders a few frames at a time calls these straight instead.
class RenderCalls {
  public:
    RenderCalls() = default;
    // Throws std::runtime_error when the unit is null or does not answer both selectors.
    explicit RenderCalls(AudioUnit unit);

    OSStatus render(AudioUnitRenderActionFlags* flags, const AudioTimeStamp* time, UInt32 frames,
                    AudioBufferList* io) const {
        return render_(self_, flags, time, 0, frames, io);
    }
    OSStatus globalParameter(AudioUnitParameterID id, AudioUnitParameterValue* out) const {
        return getParameter_(self_, id, kAudioUnitScope_Global, 0, out);
    }

  private:
    void* self_ = nullptr;
    AudioUnitRenderProc render_ = nullptr;
    AudioUnitGetParameterProc getParameter_ = nullptr;
};

}  // namespace velmora::client
