#pragma once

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
// blocks, and the steps every block takes around its frames, whichever engine runs them. The
// channels' filter and envelope states each engine keeps in its own layout.
struct EngineState {
    Rates rates;
    SmoothedValues smoothed;               // advanced once per frame towards the block's targets
    double inPower = 0.0, outPower = 0.0;  // the meter's averages
    float meterDb = 0.0f;
    bool first = true;  // the next block loads its targets outright
    // The last block's parameters and the targets they gave: a block whose parameters are the
    // same bits takes them again instead of working them out (powers and all) once more.
    Params lastParams;
    SmoothedValues lastTargets;
    bool haveTargets = false;
    // Whether the last beginBlock left the smoothed values where the block before left them and
    // gave the same targets (so a block found settled before is settled again).
    bool targetsUnchanged = false;

    // The rates, and the running state cleared.
    void prepare(double sampleRate);
    // Meter averages and reading to zero; the next block loads its targets.
    void clearRunningState();

    // The block's targets (loaded outright on the first block). `sameAsLast`: the caller knows
    // the parameters are those of the last block, so they need no comparing.
    const SmoothedValues& beginBlock(const Params& params, bool sameAsLast = false);
    // One frame's smoothing step.
    void advanceSmoothers(const SmoothedValues& targets);
    // Smoothers and meter averages moving on when there are no channels to run.
    void framesWithoutChannels(int frames, const SmoothedValues& targets);
    // The meter read (its averages flushed to zero below 1e-15).
    void readMeter(bool power);
};

}  // namespace velmora
