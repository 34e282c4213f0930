/*
 * Turns what the user types for a preset or a setting into calls on a unit. applyChoices resolves
 * the preset through findPreset and chooses it, then hands each assignment to applySetting, which
 * looks the name up among the unit's parameters. Names are matched without regard to case or to
 * blanks at the ends, and applyChoices and applySetting throw on text that fits nothing.
 */
#include "host/unit/UnitChoices.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "host/unit/ValueText.h"

namespace velmora::host {

namespace {

// tolower is undefined for a negative char, so the bytes are taken as unsigned.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    const size_t b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::optional<double> parseNumber(const std::string& text) {
    std::string t = trim(text);
    // Allow a trailing unit such as "dB" or "Hz".
    size_t end = 0;
    // For "-3.7 dB" stod stops after -3.7 and the rest becomes "db"; "12 ms" leaves "ms" and gives
    // no number.
    try {
        const double v = std::stod(t, &end);
        const std::string rest = lower(trim(t.substr(end)));
        if (rest.empty() || rest == "db" || rest == "hz") return v;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

}  // namespace

std::optional<SInt32> findPreset(const velmora::client::HostUnit& unit, const std::string& nameOrNumber) {
    const std::vector<std::string> names = unit.presetNames();
    // Names come before numbers, so a preset named "3" is found ahead of preset 3.
    for (size_t i = 0; i < names.size(); ++i)
        if (lower(names[i]) == lower(trim(nameOrNumber))) return static_cast<SInt32>(i);
    int number = -1;
    const std::string t = trim(nameOrNumber);
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), number);
    // The number must use up the whole text, so "2x" matches nothing.
    if (error == std::errc() && end == t.data() + t.size() && number >= 0 && static_cast<size_t>(number) < names.size())
        return number;
    return std::nullopt;
}

void applyChoices(velmora::client::HostUnit& unit, const std::optional<std::string>& preset,
                  const std::vector<std::string>& settings) {
    if (preset) {
        const auto number = findPreset(unit, *preset);
        if (!number) throw std::runtime_error("no preset \"" + *preset + "\" (see velmora info)");
        unit.choosePreset(*number);
    }
    // Later than the preset, and in order, so that a repeated name ends with its last value.
    for (const std::string& s : settings) applySetting(unit, s);
}

void applySetting(velmora::client::HostUnit& unit, const std::string& assignment) {
    // Split at the first '=', so a value may itself contain one.
    const size_t eq = assignment.find('=');
    if (eq == std::string::npos) throw std::runtime_error("expected NAME=VALUE, got \"" + assignment + "\"");
    const std::string name = lower(trim(assignment.substr(0, eq)));
    const std::string valueText = trim(assignment.substr(eq + 1));
    for (const velmora::client::ParameterDescription& p : unit.parameters()) {
        if (lower(p.name) != name) continue;
        if (p.info.flags & kAudioUnitParameterFlag_MeterReadOnly)
            throw std::runtime_error(p.name + " is a read-only meter");
        // Value names are tried before numbers; with a minimum of 1 and the names Low and High,
        // "high" sets 1 + 1 = 2.
        for (size_t i = 0; i < p.valueNames.size(); ++i) {
            if (lower(p.valueNames[i]) == lower(valueText)) {
                // Value names count from the parameter's minimum.
                unit.setParameter(p.id, p.info.minValue + static_cast<float>(i));
                return;
            }
        }
        const auto v = parseNumber(valueText);
        if (!v) throw std::runtime_error("\"" + valueText + "\" is not a value of " + p.name);
        // NaN compares false with both bounds, so finiteness is asked for outright.
        if (!std::isfinite(*v) || *v < p.info.minValue || *v > p.info.maxValue)
            throw std::runtime_error(p.name + " takes values from " + shortNumber(p.info.minValue) + " to " +
                                     shortNumber(p.info.maxValue) + ", not \"" + valueText + "\"");
        unit.setParameter(p.id, static_cast<float>(*v));
        return;
    }
    throw std::runtime_error("no parameter named \"" + assignment.substr(0, eq) + "\"");
}

}  // namespace velmora::host
