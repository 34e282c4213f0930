#pragma once

#include "engine/DSP.h"
#include "framework/AudioUnitBase.h"

// The plug-in: declares its tables to the framework and runs the engine once per block.
class Velmora : public zam::AudioUnitBase {
  public:
    Velmora(AudioComponentInstance instance, const AudioComponentDescription& desc);

    void prepare(double sampleRate, unsigned maxFrames, unsigned channels) override;
    void reset() override;
    void clearReadings() override;
    void process(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    // How long the filters ring after the input stops: an impulse's response falls below -120 dB
    // within 0.15 s on every factory preset (MID's rumble filters ring longest), with margin.
    double tailTime() const override { return 0.2; }

    // The engine's view of the parameter store at this moment.
    velmora::Params snapshot() const;

    velmora::DSP dsp;
};
