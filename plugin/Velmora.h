#pragma once

#include "engine/DSP.h"
#include "framework/AudioUnitBase.h"

namespace velmora {

// The plug-in: declares its tables to the framework and runs the engine once per block.
class Velmora : public zam::AudioUnitBase {
  public:
    Velmora(AudioComponentInstance instance, const AudioComponentDescription& desc);

    void prepare(double sampleRate, unsigned maxFrames, unsigned channels) override;
    void reset() override;
    void clearReadings() override;
    void process(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;

    // The engine's view of the parameter store at this moment.
    Params snapshot() const;

    DSP dsp;

  private:
    // The last snapshot and the count of value edits it saw: a block with no edit since reuses it.
    Params snapshotParams;
    unsigned snapshotEdits = 0;
};

}  // namespace velmora
