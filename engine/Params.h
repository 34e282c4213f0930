#pragma once

#include "product/Parameters.h"

namespace velmora {

struct Params;
// The parameter table's defaults as the engine reads them (paramsFrom below).
constexpr Params defaultParams();

// One block's parameter snapshot in the engine's terms; one made without values holds the
// parameter table's defaults.
struct Params {
    bool power = defaultParams().power;
    int mode = defaultParams().mode;            // 0 HIGH, anything else MID
    int cartridge = defaultParams().cartridge;  // 0 TYPE A, anything else STRESSOR
    float dry = defaultParams().dry;            // DRY, WET and COMP as 0 to 1
    float wet = defaultParams().wet;
    float comp = defaultParams().comp;
    float levelDb = defaultParams().levelDb;
    int lowFreq = defaultParams().lowFreq;  // indexes into kLowHz, kMidHz and kHighHz (product/)
    int midFreq = defaultParams().midFreq;
    int highFreq = defaultParams().highFreq;
    float levelInDb = defaultParams().levelInDb;
};

// Nearest index, halves up: add 0.5 and truncate.
constexpr int wholeNumber(float v) { return static_cast<int>(v + 0.5f); }

// The engine's reading of parameter values in the table's units, `value(id)` giving each:
// switches and indexes rounded, the 0 to 10 knobs scaled to 0 to 1, levels in dB as they are.
template <class Value>
constexpr Params paramsFrom(Value value) {
    return Params{
        .power = wholeNumber(value(kPower)) != 0,
        .mode = wholeNumber(value(kMode)),
        .cartridge = wholeNumber(value(kCartridge)),
        .dry = value(kDry) / 10.0f,
        .wet = value(kWet) / 10.0f,
        .comp = value(kComp) / 10.0f,
        .levelDb = value(kLevel),
        .lowFreq = wholeNumber(value(kLowFreq)),
        .midFreq = wholeNumber(value(kMidFreq)),
        .highFreq = wholeNumber(value(kHighFreq)),
        .levelInDb = value(kLevelIn),
    };
}

constexpr Params defaultParams() {
    return paramsFrom([](unsigned id) { return kParameters[id].defaultValue; });
}

}  // namespace velmora
