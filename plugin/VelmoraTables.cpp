#include "plugin/VelmoraTables.h"

#include "platform/AudioUnitConstants.h"
#include "product/Parameters.h"

namespace velmora {

namespace {

AudioUnitParameterUnit unitOf(ParamKind kind) {
    switch (kind) {
    case ParamKind::Indexed: return kAudioUnitParameterUnit_Indexed;
    case ParamKind::Decibels: return kAudioUnitParameterUnit_Decibels;
    case ParamKind::Generic: break;
    }
    return kAudioUnitParameterUnit_Generic;
}

// A preset's values at the defaults: every ID before the meter, which no preset sets.
std::vector<float> defaultValues() {
    std::vector<float> out;
    for (unsigned id = 0; id < kMeter; ++id) out.push_back(kParameters[id].defaultValue);
    return out;
}

}  // namespace

std::vector<zam::ParamDef> parameterTable() {
    std::vector<zam::ParamDef> out;
    for (const Parameter& p : kParameters) {
        zam::ParamDef def;
        def.name = p.name;
        def.minValue = p.minValue;
        def.maxValue = p.maxValue;
        def.defaultValue = p.defaultValue;
        def.unit = unitOf(p.kind);
        def.valueNames.assign(p.valueNames, p.valueNames + p.valueCount());
        def.meter = p.meter;
        out.push_back(std::move(def));
    }
    return out;
}

std::vector<zam::PresetDef> presetTable() {
    return {
        {"Default", defaultValues()},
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
}

std::vector<AUChannelInfo> channelTable() { return {{1, 1}, {2, 2}}; }

}  // namespace velmora
