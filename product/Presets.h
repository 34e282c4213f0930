#pragma once

// The factory presets, each written once: the plug-in publishes them as its factory presets,
// and every format and the command line reach them through it. A preset holds a value for each
// parameter before METER, which no preset sets. Header only, like the parameter table.
#include "product/Parameters.h"

namespace velmora {

struct Preset {
    const char* name;
    float values[kMeter];
};

// The first preset: every parameter at its default.
constexpr Preset defaultsPreset() {
    Preset p{"Default", {}};
    for (unsigned id = 0; id < kMeter; ++id) p.values[id] = kParameters[id].defaultValue;
    return p;
}

inline constexpr Preset kPresets[] = {
    defaultsPreset(),
    // clang-format off
    //                 POWER MODE DRY    WET    CART COMP   LEVEL   LOW MID HIGH LEVEL IN
    {"Open Air",       {1, 0, 10.0f, 10.0f, 0, 4.0f,  -5.4f,  3, 0, 0, 0.0f}},
    {"Dense Shine",    {1, 0, 4.95f, 10.0f, 0, 5.04f, -9.5f,  3, 0, 0, 12.0f}},
    {"Crisp Presence", {1, 0, 4.95f, 7.53f, 1, 5.04f, -3.7f,  3, 1, 1, 12.0f}},
    {"Bright Lift",    {1, 0, 10.0f, 10.0f, 1, 5.05f, -9.8f,  3, 1, 1, 12.0f}},
    {"Tape Encoded",   {1, 0, 0.0f,  10.0f, 0, 3.13f, -10.4f, 0, 3, 3, 12.0f}},
    {"Whisper Air",    {1, 0, 4.97f, 6.01f, 1, 10.0f, 8.5f,   0, 0, 1, 3.1f}},
    {"Mid Glow",       {1, 1, 4.97f, 6.24f, 1, 10.0f, 9.5f,   0, 1, 1, 0.0f}},
    {"Mid Crush",      {1, 1, 10.0f, 10.0f, 1, 10.0f, -3.7f,  0, 1, 1, 12.0f}},
    {"Radio Front",    {1, 1, 0.0f,  10.0f, 0, 10.0f, 13.5f,  0, 1, 1, -12.0f}},
    {"Total Squash",   {1, 0, 0.0f,  10.0f, 0, 10.0f, 8.7f,   3, 3, 2, -8.96f}},
    // clang-format on
};

}  // namespace velmora
