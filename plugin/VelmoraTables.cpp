#include "plugin/VelmoraTables.h"

#include "plugin/VelmoraInfo.h"

namespace velmora {

namespace {
constexpr AudioUnitParameterUnit kGeneric = kAudioUnitParameterUnit_Generic;
constexpr AudioUnitParameterUnit kIndexed = kAudioUnitParameterUnit_Indexed;
constexpr AudioUnitParameterUnit kDecibels = kAudioUnitParameterUnit_Decibels;
}  // namespace

std::vector<zam::ParamDef> parameterTable() {
    return {
        //  name         min     max    default unit       value names
        {"POWER",       0.0f,   1.0f,   1.0f,  kIndexed,  {"Off", "On"}},
        {"MODE",        0.0f,   1.0f,   0.0f,  kIndexed,  {"HIGH", "MID"}},
        {"DRY",         0.0f,   10.0f,  10.0f, kGeneric,  {}},
        {"WET",         0.0f,   10.0f,  5.0f,  kGeneric,  {}},
        {"CARTRIDGE",   0.0f,   1.0f,   0.0f,  kIndexed,  {"TYPE A", "STRESSOR"}},
        {"COMP",        0.0f,   10.0f,  4.0f,  kGeneric,  {}},
        {"LEVEL",       -15.0f, 15.0f,  0.0f,  kDecibels, {}},
        {"LOW FREQ",    0.0f,   3.0f,   1.0f,  kIndexed,  {"60 Hz", "80 Hz", "100 Hz", "120 Hz"}},
        {"MID FREQ",    0.0f,   3.0f,   1.0f,  kIndexed,  {"2 kHz", "3 kHz", "4 kHz", "5 kHz"}},
        {"HIGH FREQ",   0.0f,   3.0f,   1.0f,  kIndexed,  {"7 kHz", "9 kHz", "11 kHz", "13 kHz"}},
        {"LEVEL IN",    -12.0f, 12.0f,  0.0f,  kDecibels, {}},
        {"METER",       -20.0f, 6.0f,   0.0f,  kDecibels, {}, true},
    };
}

std::vector<zam::PresetDef> presetTable() {
    return {
        //                 POWER MODE DRY    WET    CART COMP   LEVEL   LOW MID HIGH LEVEL IN
        {"Default",        {1, 0, 10.0f, 5.0f,  0, 4.0f,  0.0f,   1, 1, 1, 0.0f}},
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
    };
}

std::vector<AUChannelInfo> channelTable() { return {{1, 1}, {2, 2}}; }

}  // namespace velmora
