/*
 * Formats parameter values and units for people to read. valueText prefers a value's name, and
 * otherwise joins shortNumber's text with a suffix taken from the parameter's custom unit name or
 * from the table, the same order that unitLabel follows for the unit alone.
 */
#include "host/unit/ValueText.h"

#include <charconv>
#include <cmath>

namespace velmora::host {

using velmora::client::cfText;
using velmora::client::ParameterDescription;

namespace {

struct UnitName {
    AudioUnitParameterUnit unit;
    const char* name;
    const char* suffix;  // printed after values; empty for none
};

// A unit's name and its suffix may differ: semitones are listed as "semitones" but follow a value
// as "st".
constexpr UnitName kUnitNames[] = {
    {kAudioUnitParameterUnit_Generic, "generic", ""},
    {kAudioUnitParameterUnit_Indexed, "indexed", ""},
    {kAudioUnitParameterUnit_Boolean, "boolean", ""},
    {kAudioUnitParameterUnit_Percent, "percent", "%"},
    {kAudioUnitParameterUnit_Seconds, "seconds", "s"},
    {kAudioUnitParameterUnit_SampleFrames, "sample frames", "frames"},
    {kAudioUnitParameterUnit_Phase, "phase", ""},
    {kAudioUnitParameterUnit_Rate, "rate", ""},
    {kAudioUnitParameterUnit_Hertz, "Hz", "Hz"},
    {kAudioUnitParameterUnit_Cents, "cents", "cents"},
    {kAudioUnitParameterUnit_RelativeSemiTones, "semitones", "st"},
    {kAudioUnitParameterUnit_MIDINoteNumber, "MIDI note", ""},
    {kAudioUnitParameterUnit_MIDIController, "MIDI controller", ""},
    {kAudioUnitParameterUnit_Decibels, "dB", "dB"},
    {kAudioUnitParameterUnit_LinearGain, "linear gain", ""},
    {kAudioUnitParameterUnit_Degrees, "degrees", "deg"},
    {kAudioUnitParameterUnit_Milliseconds, "ms", "ms"},
    {kAudioUnitParameterUnit_Ratio, "ratio", ""},
};

const UnitName* find(AudioUnitParameterUnit unit) {
    for (const UnitName& u : kUnitNames)
        if (u.unit == unit) return &u;
    return nullptr;
}

// A template, so that a float is not widened first: 4.95f as a double would print as
// 4.949999809265137.
template <class T>
std::string shortest(T value) {
    if (std::isnan(value)) return "nan";
    if (value == 0) return "0";  // also for -0
    char buffer[64];
    // Without a format argument to_chars gives the shortest text that reads back exactly, far
    // below 64 characters.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string shortNumber(float value) { return shortest(value); }
std::string shortNumber(double value) { return shortest(value); }

std::string unitKindName(AudioUnitParameterUnit unit) {
    const UnitName* u = find(unit);
    return u ? u->name : "unit " + std::to_string(unit);
}

std::string unitLabel(const ParameterDescription& p) {
    if (p.info.unitName) return cfText(p.info.unitName);
    return unitKindName(p.info.unit);
}

std::string valueText(const ParameterDescription& p, float value) {
    if (!p.valueNames.empty() && std::isfinite(value)) {
        // Rounds to the nearest name, counting from the minimum: with a minimum of 1, a value of
        // 2.4 gives floor(1.9) = 1, the second name.
        const double index = std::floor(double{value} - double{p.info.minValue} + 0.5);
        // An index outside the list falls through to the plain number; the test comes before the
        // cast, as a negative double does not fit size_t.
        if (index >= 0 && index < static_cast<double>(p.valueNames.size()))
            return p.valueNames[static_cast<size_t>(index)];
    }
    std::string suffix;
    if (p.info.unitName)
        suffix = cfText(p.info.unitName);
    else if (const UnitName* u = find(p.info.unit))
        suffix = u->suffix;
    return suffix.empty() ? shortNumber(value) : shortNumber(value) + " " + suffix;
}

}  // namespace velmora::host
