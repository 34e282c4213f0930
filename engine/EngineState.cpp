/*
 * Sets up what a block's frames need and reads the meter after them. beginBlock gives the targets,
 * the smoothed values and the two power averages then move on frame by frame, and readMeter turns
 * the averages into a reading. prepare comes first, since targets and steps depend on the sample
 * rate.
 */
#include "engine/EngineState.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/MeterDecibels.h"
#include "engine/Targets.h"
#include "product/Parameters.h"

namespace velmora {

Rates ratesAt(double fs) {
    // Attack steps scale with r and release factors take it in the exponent, so timing holds
    // across rates: at 96 kHz r is 0.5, and two frames of exp(-0.5 / 5815) multiply to one 48 kHz
    // frame's factor.
    const double r = 48000.0 / fs;
    Rates rates;
    rates.sampleRate = fs;
    rates.bandAttack = 9.722e-5 * r;
    rates.airAttack = 1.9457e-4 * r;
    rates.compAttack = 3.38e-4 * r;
    rates.bandRelease = std::exp(-r / 5815.0);
    rates.airRelease = std::exp(-r / 2900.0);
    rates.compRelease = std::exp(-r / 7200.0);
    rates.smooth = 1.0 - std::exp(-1.0 / (0.008 * fs));
    rates.meterSmooth = 1.0 - std::exp(-1.0 / (0.15 * fs));
    return rates;
}

void EngineState::prepare(double sampleRate) {
    rates = ratesAt(sampleRate);
    // Targets depend on the sample rate, so equal parameters must not bring back the old ones.
    haveTargets = false;
    clearRunningState();
}

void EngineState::clearRunningState() {
    inPower = 0.0;
    outPower = 0.0;
    meterDb = 0.0f;
    first = true;
}

namespace {

template <class T>
bool sameBits(T a, T b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Field by field and bit for bit: a -0 or a NaN is a change of its own.
bool sameParams(const Params& a, const Params& b) {
    return a.power == b.power && a.mode == b.mode && a.cartridge == b.cartridge && sameBits(a.dry, b.dry) &&
           sameBits(a.wet, b.wet) && sameBits(a.comp, b.comp) && sameBits(a.levelDb, b.levelDb) &&
           a.lowFreq == b.lowFreq && a.midFreq == b.midFreq && a.highFreq == b.highFreq &&
           sameBits(a.levelInDb, b.levelInDb);
}

}  // namespace

const SmoothedValues& EngineState::beginBlock(const Params& params, bool sameAsLast) {
    targetsUnchanged = haveTargets && (sameAsLast || sameParams(params, lastParams));
    if (!targetsUnchanged) {
        lastTargets = targetsFor(params, rates.sampleRate);
        lastParams = params;
        haveTargets = true;
    }
    if (first) {
        smoothed = lastTargets;
        first = false;
        // The jump can move the smoothed values even when the parameters are equal, as after
        // clearRunningState.
        targetsUnchanged = false;
    }
    return lastTargets;
}

void EngineState::advanceSmoothers(const SmoothedValues& targets) { advance(smoothed, targets, rates.smooth); }

void EngineState::framesWithoutChannels(int frames, const SmoothedValues& targets) {
    if (frames > 0) targetsUnchanged = false;  // the smoothed values move on
    for (int i = 0; i < frames; ++i) {
        advanceSmoothers(targets);
        inPower = inPower + (0.0 - inPower) * rates.meterSmooth;
        outPower = outPower + (0.0 - outPower) * rates.meterSmooth;
    }
}

void EngineState::readMeter(bool power) {
    if (inPower < 1e-15) inPower = 0.0;
    if (outPower < 1e-15) outPower = 0.0;
    meterDb = 0.0f;
    // Input power at or below 1e-9 reads 0 dB, which also avoids dividing by zero. Output 0.25
    // over input 1 gives about -6.02 before clamping.
    if (inPower > 1e-9 && power)
        meterDb = meterDecibels(std::max(1e-15, outPower) / inPower, kParameters[kMeter].minValue,
                                kParameters[kMeter].maxValue);
}

}  // namespace velmora
