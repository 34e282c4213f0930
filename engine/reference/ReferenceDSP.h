#pragma once

#include "engine/Biquad.h"
#include "engine/Channel.h"
#include "engine/EngineState.h"
#include "engine/Params.h"

namespace velmora::reference {

// The engine's per-sample arithmetic written out operation by operation in plain scalar double
// precision, exactly as it is defined: the oracle tests and benchmarks hold the shipped DSP
// against. A type of its own, so it can never be run where a DSP is expected; it shares only the
// block-level parts (rates, targets, smoothers, meter) through EngineState.
class ReferenceDSP {
  public:
    void prepare(double sampleRate);
    void process(const float* const* in, float* const* out, int channels, int frames, const Params& params);
    float meterReading() const { return state.meterDb; }

    EngineState state;
    Channel channels[2];  // flushed at the end of every block

  private:
    double high(Channel& ch, double x) const;
    double mid(Channel& ch, double x) const;

    Biquad subsonic2, subsonic1, topCut, emphasis, detectorHp;
};

}  // namespace velmora::reference
