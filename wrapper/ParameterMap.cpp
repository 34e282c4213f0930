/*
 * Turns the unit's parameter descriptions into published ones and converts their values. The
 * constructor decides once whether a parameter is stepped, and the static conversions follow its
 * `steps` from then on. toNormalized and toPlain are inverses on whole steps, while text and parse
 * go between plain values and what a user reads or types. Out-of-range numbers are clamped, not
 * refused.
 */
#include "wrapper/ParameterMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace velmora::wrapper {

namespace {

constexpr double kPlainGrid = 1e5;  // steps per unit of a continuous value

std::string unitsOf(const AudioUnitParameterInfo& info) {
    switch (info.unit) {
    case kAudioUnitParameterUnit_Decibels: return "dB";
    case kAudioUnitParameterUnit_Hertz: return "Hz";
    case kAudioUnitParameterUnit_Percent: return "%";
    case kAudioUnitParameterUnit_Seconds: return "s";
    case kAudioUnitParameterUnit_Milliseconds: return "ms";
    default: return "";
    }
}

// Value names alone make a parameter stepped, whatever its unit.
bool isStepped(const velmora::client::ParameterDescription& d) {
    return d.info.unit == kAudioUnitParameterUnit_Indexed || d.info.unit == kAudioUnitParameterUnit_Boolean ||
           !d.valueNames.empty();
}

}  // namespace

ParameterMap::ParameterMap(const std::vector<velmora::client::ParameterDescription>& parameters) {
    for (const velmora::client::ParameterDescription& d : parameters) {
        PluginParameter p;
        p.id = d.id;
        p.name = d.name;
        p.units = unitsOf(d.info);
        p.minValue = d.info.minValue;
        p.maxValue = d.info.maxValue;
        p.defaultValue = d.info.defaultValue;
        p.meter = (d.info.flags & kAudioUnitParameterFlag_MeterReadOnly) != 0;
        if (isStepped(d)) {
            // A range of 0 to 3 has 3 steps and 4 values. At least 1 keeps a stepped parameter
            // from reading as continuous and avoids a division by zero.
            p.steps = std::max(1, static_cast<int>(std::lround(p.maxValue - p.minValue)));
            // Names are kept only when there is exactly one per value, as text() and parse() use
            // their position as the step.
            if (d.valueNames.size() == static_cast<size_t>(p.steps) + 1) p.valueNames = d.valueNames;
        }
        parameters_.push_back(std::move(p));
    }
}

std::vector<AudioUnitParameterID> ParameterMap::editable() const {
    std::vector<AudioUnitParameterID> ids;
    for (const PluginParameter& p : parameters_)
        if (!p.meter) ids.push_back(p.id);
    return ids;
}

// The pointer leads into this map's own list and must not outlive it; null for an unknown id.
const PluginParameter* ParameterMap::find(AudioUnitParameterID id) const {
    for (const PluginParameter& p : parameters_)
        if (p.id == id) return &p;
    return nullptr;
}

double ParameterMap::toNormalized(const PluginParameter& p, double plain) {
    const double span = p.maxValue - p.minValue;
    // An empty range has no position to report, and this form of the test also catches a NaN span.
    if (!(span > 0) || std::isnan(plain)) return 0;
    plain = std::clamp(plain, p.minValue, p.maxValue);
    if (p.steps > 0) return std::round(plain - p.minValue) / p.steps;
    return (plain - p.minValue) / span;
}

double ParameterMap::toPlain(const PluginParameter& p, double normalized) {
    if (std::isnan(normalized)) normalized = 0;
    normalized = std::clamp(normalized, 0.0, 1.0);
    // Each step owns an equal share of the normalised range, the last one included.
    if (p.steps > 0) return p.minValue + std::min<double>(p.steps, std::floor(normalized * (p.steps + 1)));
    // On a grid of 1e-5 of the unit: hosts that keep normalised values in single precision
    // (Ardour) get back the value that was typed (-3.5, not -3.5000002), far below what is heard.
    const double plain = p.minValue + normalized * (p.maxValue - p.minValue);
    // Clamped again, since rounding can carry a value past a bound that is not on the grid.
    return std::clamp(std::round(plain * kPlainGrid) / kPlainGrid, p.minValue, p.maxValue);
}

std::string ParameterMap::text(const PluginParameter& p, double plain) {
    if (p.steps > 0) {
        const long step = std::lround(std::clamp(plain, p.minValue, p.maxValue) - p.minValue);
        if (static_cast<size_t>(step) < p.valueNames.size()) return p.valueNames[static_cast<size_t>(step)];
        // Unnamed steps print as whole numbers counted from the minimum: step 2 of a range from 1
        // reads "3".
        return std::to_string(static_cast<long>(p.minValue) + step);
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, p.units == "dB" ? "%.1f" : "%.2f", plain);
    return buffer;
}

std::optional<double> ParameterMap::parse(const PluginParameter& p, const std::string& text) {
    // Names go first, so a name that looks like a number means its step, not that number.
    for (size_t i = 0; i < p.valueNames.size(); ++i)
        if (p.valueNames[i] == text) return p.minValue + static_cast<double>(i);
    const char* begin = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    if (end == begin || !std::isfinite(v)) return std::nullopt;
    // Only the parameter's own units may follow the number.
    while (*end == ' ') ++end;
    // "-3.5", "-3.5dB" and "-3.5 dB" all pass for a parameter in dB; "-3.5 Hz" does not. The match
    // is exact, so trailing spaces after the units fail.
    if (*end && p.units != end) return std::nullopt;
    return std::clamp(v, p.minValue, p.maxValue);
}

}  // namespace velmora::wrapper
