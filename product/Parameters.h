#pragma once

// The unit's parameters, each written once: the plug-in publishes this table, the engine takes
// its defaults from it and the panel its controls' ranges. Header only, so that every folder
// can read it without linking anything.
namespace velmora {

// Parameter IDs: a parameter's ID is its row in kParameters.
enum ParamID : unsigned {
    kPower = 0,
    kMode,
    kDry,
    kWet,
    kCartridge,
    kComp,
    kLevel,
    kLowFreq,
    kMidFreq,
    kHighFreq,
    kLevelIn,
    kMeter,
    kParamCount
};

// How a value reads: a plain number, an index into the value names, or decibels.
enum class ParamKind { Generic, Indexed, Decibels };

struct Parameter {
    ParamID id;
    const char* name;
    float minValue, maxValue, defaultValue;
    ParamKind kind;
    const char* valueNames[4];  // one per index of an Indexed parameter; the rest null
    bool meter = false;         // read-only: the unit writes it, host writes are ignored

    constexpr int valueCount() const {
        int n = 0;
        while (n < 4 && valueNames[n]) ++n;
        return n;
    }
};

inline constexpr Parameter kParameters[kParamCount] = {
    // clang-format off
    //  id          name         min     max    default kind                 value names
    {kPower,     "POWER",      0.0f,   1.0f,   1.0f,  ParamKind::Indexed,  {"Off", "On"}},
    {kMode,      "MODE",       0.0f,   1.0f,   0.0f,  ParamKind::Indexed,  {"HIGH", "MID"}},
    {kDry,       "DRY",        0.0f,   10.0f,  10.0f, ParamKind::Generic,  {}},
    {kWet,       "WET",        0.0f,   10.0f,  5.0f,  ParamKind::Generic,  {}},
    {kCartridge, "CARTRIDGE",  0.0f,   1.0f,   0.0f,  ParamKind::Indexed,  {"TYPE A", "STRESSOR"}},
    {kComp,      "COMP",       0.0f,   10.0f,  4.0f,  ParamKind::Generic,  {}},
    {kLevel,     "LEVEL",      -15.0f, 15.0f,  0.0f,  ParamKind::Decibels, {}},
    {kLowFreq,   "LOW FREQ",   0.0f,   3.0f,   1.0f,  ParamKind::Indexed,  {"60 Hz", "80 Hz", "100 Hz", "120 Hz"}},
    {kMidFreq,   "MID FREQ",   0.0f,   3.0f,   1.0f,  ParamKind::Indexed,  {"2 kHz", "3 kHz", "4 kHz", "5 kHz"}},
    {kHighFreq,  "HIGH FREQ",  0.0f,   3.0f,   1.0f,  ParamKind::Indexed,  {"7 kHz", "9 kHz", "11 kHz", "13 kHz"}},
    {kLevelIn,   "LEVEL IN",   -12.0f, 12.0f,  0.0f,  ParamKind::Decibels, {}},
    {kMeter,     "METER",      -20.0f, 6.0f,   0.0f,  ParamKind::Decibels, {}, true},
    // clang-format on
};

// The split filters' corners in Hz that the frequency parameters' indexes choose, as their value
// names above read them.
inline constexpr float kLowHz[4] = {60.0f, 80.0f, 100.0f, 120.0f};
inline constexpr float kMidHz[4] = {2000.0f, 3000.0f, 4000.0f, 5000.0f};
inline constexpr float kHighHz[4] = {7000.0f, 9000.0f, 11000.0f, 13000.0f};

// A row out of place would give a parameter another's range under its own ID.
constexpr bool rowsFollowIds() {
    for (unsigned i = 0; i < kParamCount; ++i)
        if (kParameters[i].id != i) return false;
    return true;
}
static_assert(rowsFollowIds(), "kParameters must list the parameters in ParamID order");

constexpr const Parameter& parameter(unsigned id) { return kParameters[id]; }

}  // namespace velmora
