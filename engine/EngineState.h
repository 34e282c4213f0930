#pragma once

#include "engine/Channel.h"
#include "engine/Params.h"
#include "engine/Smoothed.h"

namespace velmora {

// The per-frame rates of one sample rate.
struct Rates {
    double sampleRate = 48000.0;
    double bandAttack = 0.0, airAttack = 0.0, compAttack = 0.0;
    double bandRelease = 0.0, airRelease = 0.0, compRelease = 0.0;
    double smooth = 1.0;       // the smoothed values' step
    double meterSmooth = 1.0;  // the meter averages' step
};

Rates ratesAt(double sampleRate);

// What the shipped engine (DSP) and the literal one (reference::ReferenceDSP) both keep between
// blocks, and the steps every block takes around its frames, whichever engine runs them.
struct EngineState {
    Rates rates;
    Channel channels[2];
    SmoothedValues smoothed;               // advanced once per frame towards the block's targets
    double inPower = 0.0, outPower = 0.0;  // the meter's averages
    float meterDb = 0.0f;
    bool first = true;  // the next block loads its targets outright

    // The rates, and the running state cleared.
    void prepare(double sampleRate);
    // Channel state, meter averages and reading to zero; the next block loads its targets.
    void clearRunningState();

    // The block's targets (loaded outright on the first block).
    SmoothedValues beginBlock(const Params& params);
    // One frame's smoothing step.
    void advanceSmoothers(const SmoothedValues& targets);
    // Smoothers and meter averages moving on when there are no channels to run.
    void framesWithoutChannels(int frames, const SmoothedValues& targets);
    // The channels' states flushed and the meter read.
    void endBlock(bool power);
};

}  // namespace velmora
