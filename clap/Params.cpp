// The parameters as a CLAP host lists, shows and automates them: the unit's in their own units
// and ranges, a bypass the host drives, and the factory presets as a program parameter.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "clap/ParameterIds.h"
#include "clap/Plugin.h"

namespace velmora::clap {

namespace {

// The HIGH processor's own controls get a module of their own; the rest act on the whole.
const char* moduleOf(std::string_view name) {
    // The match is on the whole name and case-sensitive: "HIGH FREQ" goes to HIGH, while "HIGH"
    // alone goes to Main.
    for (std::string_view high : {"CARTRIDGE", "LOW FREQ", "MID FREQ", "HIGH FREQ"})
        if (name == high) return "HIGH";
    return "Main";
}

void copy(char* field, size_t capacity, std::string_view text) {
    // Cuts what does not fit: capacity 4 turns "Bypass" into "Byp". A capacity of 0 would wrap
    // around here, so callers pass a field's size or check first.
    const size_t n = std::min(capacity - 1, text.size());
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

// A unit parameter's value as the unit takes it: within its range, on a whole step when stepped.
double snapped(const velmora::wrapper::PluginParameter& p, double value) {
    value = std::clamp(value, p.minValue, p.maxValue);
    // Steps are one apart and counted from the minimum, not from zero: with a minimum of 0.5, a
    // value of 2.2 becomes 0.5 + round(1.7) = 2.5.
    return p.steps > 0 ? p.minValue + std::round(value - p.minValue) : value;
}

}  // namespace

// Maps an ID to its kind and its index into values_. With five unit parameters, they take slots 0
// to 4, bypass 5 and program 6. The wrapper's two IDs are tested first, so they win over a unit
// parameter of the same number.
Plugin::Target Plugin::target(clap_id id) const {
    if (id == kBypassId) return {Target::Kind::Bypass, nullptr, bypassSlot_};
    if (id == kProgramId) return {Target::Kind::Program, nullptr, programSlot_};
    for (size_t i = 0; i < map_.parameters().size(); ++i)
        if (map_.parameters()[i].id == id) {
            const velmora::wrapper::PluginParameter& p = map_.parameters()[i];
            return {p.meter ? Target::Kind::Meter : Target::Kind::Unit, &p, i};
        }
    // An unknown ID gives Kind::None with slot 0, which is a real parameter's slot, so callers
    // must check the kind before they use it.
    return {};
}

bool Plugin::parameterInfo(uint32_t index, clap_param_info_t* info) const {
    if (!info || index >= parameterCount()) return false;
    *info = clap_param_info_t{};
    // The two added slots lie past the end of the map, so they are answered before the map is
    // indexed. Minimum and default stay 0 from the cleared struct.
    if (index == bypassSlot_) {
        info->id = kBypassId;
        info->flags = CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_BYPASS | CLAP_PARAM_IS_AUTOMATABLE;
        copy(info->name, sizeof info->name, "Bypass");
        info->max_value = 1;
        return true;
    }
    if (index == programSlot_) {
        info->id = kProgramId;
        // Not marked automatable, unlike bypass: the host may show the presets but is not offered
        // automation for them.
        info->flags = CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_ENUM;
        copy(info->name, sizeof info->name, "Factory Preset");
        copy(info->module, sizeof info->module, "Presets");
        // Twelve presets give a maximum of 11. With none, the unsigned subtraction would wrap,
        // hence the test.
        info->max_value = programCount() > 0 ? static_cast<double>(programCount() - 1) : 0;
        return true;
    }
    const velmora::wrapper::PluginParameter& p = map_.parameters()[index];
    info->id = p.id;
    copy(info->name, sizeof info->name, p.name);
    copy(info->module, sizeof info->module, moduleOf(p.name));
    info->min_value = p.minValue;
    info->max_value = p.maxValue;
    info->default_value = p.defaultValue;
    // A meter is output only, so it gets neither the automation nor the stepped flag.
    if (p.meter)
        info->flags = CLAP_PARAM_IS_READONLY;
    else
        info->flags = CLAP_PARAM_IS_AUTOMATABLE | (p.steps > 0 ? CLAP_PARAM_IS_STEPPED : 0) |
                      (p.valueNames.empty() ? 0 : CLAP_PARAM_IS_ENUM);
    return true;
}

bool Plugin::value(clap_id id, double* out) const {
    const Target t = target(id);
    if (!out || t.kind == Target::Kind::None) return false;
    // Meters move with the sound and are not kept in values_, so they are read from the unit at
    // each call.
    if (t.kind == Target::Kind::Meter) {
        float v = 0;
        if (AudioUnitGetParameter(unit_.unit(), id, kAudioUnitScope_Global, 0, &v) != noErr) return false;
        *out = v;
        return true;
    }
    *out = values_[t.slot].load(std::memory_order_relaxed);
    return true;
}

bool Plugin::valueText(clap_id id, double value, char* text, uint32_t capacity) const {
    const Target t = target(id);
    // NaN passes through clamp unchanged and has no defined conversion to an index, so values that
    // are not finite stop here.
    if (!text || capacity == 0 || t.kind == Target::Kind::None || !std::isfinite(value)) return false;
    switch (t.kind) {
    case Target::Kind::Bypass: copy(text, capacity, value >= 0.5 ? "On" : "Off"); return true;
    case Target::Kind::Program: {
        // Without presets the upper bound below would be -1, under the lower bound, which clamp
        // does not allow.
        if (programCount() == 0) return false;
        // Rounds before it clamps: with 12 presets, 13.4 becomes 13 and then 11, the last one.
        const auto index = static_cast<size_t>(std::clamp(std::round(value), 0.0, programCount() - 1.0));
        copy(text, capacity, presets_[index].name);
        return true;
    }
    // Unit and meter parameters share this path; for both, target sets the parameter pointer.
    default: {
        const velmora::wrapper::PluginParameter& p = *t.parameter;
        std::string shown = velmora::wrapper::ParameterMap::text(p, snapped(p, value));
        // A number shows its units, as the panel's readout does; a value name stands alone.
        if (p.valueNames.empty() && !p.units.empty()) shown += " " + p.units;
        copy(text, capacity, shown);
        return true;
    }
    }
}

bool Plugin::textValue(clap_id id, const char* text, double* out) const {
    const Target t = target(id);
    // A meter has text to show but takes none back, so it is refused here though valueText accepts
    // it.
    if (!text || !out || t.kind == Target::Kind::None || t.kind == Target::Kind::Meter) return false;
    const std::string_view s(text);
    switch (t.kind) {
    case Target::Kind::Bypass:
        if (s != "On" && s != "Off") return false;
        *out = s == "On" ? 1.0 : 0.0;
        return true;
    case Target::Kind::Program:
        // The first preset with exactly this name wins, so a later duplicate cannot be reached by
        // text.
        for (size_t i = 0; i < programCount(); ++i)
            if (presets_[i].name == s) {
                *out = static_cast<double>(i);
                return true;
            }
        return false;
    default: {
        const std::optional<double> plain = velmora::wrapper::ParameterMap::parse(*t.parameter, text);
        // Text that does not parse leaves *out untouched.
        if (!plain) return false;
        *out = snapped(*t.parameter, *plain);
        return true;
    }
    }
}

std::vector<AudioUnitParameterID> Plugin::editableParameters() const { return map_.editable(); }

void Plugin::editorEdited(AudioUnitParameterID id, float plain) {
    const Target t = target(id);
    if (t.kind != Target::Kind::Unit) return;
    // Stored before it is queued, so the host reads the new value when it asks even if the queue
    // is full.
    values_[t.slot].store(plain, std::memory_order_relaxed);
    edits_.push({EditQueue::Edit::Kind::Value, id, plain});
    // Asks for a process or flush call, so the edit also leaves the queue when no audio runs. The
    // pointer is null before init and in a host without the extension.
    if (hostParams_) hostParams_->request_flush(host_);
}

// Begin and end share the queue with the values, so the reader meets them in the order the user
// made them. Their value of 0 is only a filler.
void Plugin::editorGesture(AudioUnitParameterID id, bool begin) {
    if (target(id).kind != Target::Kind::Unit) return;
    edits_.push({begin ? EditQueue::Edit::Kind::Begin : EditQueue::Edit::Kind::End, id, 0});
    if (hostParams_) hostParams_->request_flush(host_);
}

}  // namespace velmora::clap
