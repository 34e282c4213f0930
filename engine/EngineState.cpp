#include "engine/EngineState.h"

#include <algorithm>
#include <cmath>

#include "engine/Targets.h"
#include "product/Parameters.h"

namespace velmora {

Rates ratesAt(double fs) {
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
    clearRunningState();
}

void EngineState::clearRunningState() {
    channels[0] = Channel{};
    channels[1] = Channel{};
    inPower = 0.0;
    outPower = 0.0;
    meterDb = 0.0f;
    first = true;
}

SmoothedValues EngineState::beginBlock(const Params& params) {
    const SmoothedValues targets = targetsFor(params, rates.sampleRate);
    if (first) {
        smoothed = targets;
        first = false;
    }
    return targets;
}

void EngineState::advanceSmoothers(const SmoothedValues& targets) { advance(smoothed, targets, rates.smooth); }

void EngineState::framesWithoutChannels(int frames, const SmoothedValues& targets) {
    for (int i = 0; i < frames; ++i) {
        advanceSmoothers(targets);
        inPower = inPower + (0.0 - inPower) * rates.meterSmooth;
        outPower = outPower + (0.0 - outPower) * rates.meterSmooth;
    }
}

void EngineState::endBlock(bool power) {
    channels[0].flush();
    channels[1].flush();
    if (inPower < 1e-15) inPower = 0.0;
    if (outPower < 1e-15) outPower = 0.0;
    double reading = 0.0;
    if (inPower > 1e-9 && power) {
        const double r = 10.0 * std::log10(std::max(1e-15, outPower) / inPower);
        // Within METER's range.
        const double lowest = kParameters[kMeter].minValue, highest = kParameters[kMeter].maxValue;
        reading = r < lowest ? lowest : std::min(highest, r);
    }
    meterDb = static_cast<float>(reading);
}

}  // namespace velmora
