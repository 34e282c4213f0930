#pragma once

#include <vector>

#include "platform/AudioUnitTypes.h"

namespace zam {

// One parameter; its index in the plug-in's table is its parameter ID (global scope, element 0).
struct ParamDef {
    const char* name = nullptr;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float defaultValue = 0.0f;
    AudioUnitParameterUnit unit = 0;
    std::vector<const char*> valueNames;  // one per index of an indexed parameter
    bool meter = false;                   // read-only: host writes are ignored
    const char* unitName = nullptr;       // custom unit label, may be null
    bool ignorePresets = false;
    bool hidden = false;  // left out of the published parameter list
};

// One factory preset: values for IDs 0, 1, ... (may be shorter than the parameter table).
struct PresetDef {
    const char* name = nullptr;
    std::vector<float> values;
};

}  // namespace zam
