// The effect's edit controller: parameters as the host lists, shows and automates them, and the
// factory presets as its program list.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

#include "vst3/EditorView.h"
#include "vst3/Effect.h"
#include "vst3/ParameterIds.h"
#include "vst3/Text.h"

namespace velmora::vst3 {

using namespace vst3_abi;

// Resolves an ID to its kind, its entry in the map and its slot in values_. The two wrapper IDs
// are tested first. For the rest, the position in unitIds_ is also the index into
// map_.parameters() and values_, so all three must keep the same order. An ID found nowhere gives
// an empty Target, which callers meet as Kind::None.
Effect::Target Effect::target(ParamID id) const {
    if (id == kBypassId) return {Target::Kind::Bypass, nullptr, bypassSlot_};
    if (id == kProgramId) return {Target::Kind::Program, nullptr, programSlot_};
    for (size_t i = 0; i < unitIds_.size(); ++i)
        if (unitIds_[i] == id) {
            const velmora::wrapper::PluginParameter& p = map_.parameters()[i];
            return {p.meter ? Target::Kind::Meter : Target::Kind::Unit, &p, i};
        }
    return {};
}

// The program slot is the last one, so its index plus one is the count. It is listed even when
// there are no presets.
int32 Effect::getParameterCount() { return static_cast<int32>(programSlot_ + 1); }

tresult Effect::getParameterInfo(int32 index, ParameterInfo& info) {
    if (index < 0 || index >= getParameterCount()) return kInvalidArgument;
    info = ParameterInfo{};
    info.unitId = kRootUnitId;
    const auto slot = static_cast<size_t>(index);
    if (slot == bypassSlot_) {
        info.id = kBypassId;
        copyText(info.title, "Bypass");
        copyText(info.shortTitle, "Bypass");
        info.stepCount = 1;
        info.flags = ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass;
        return kResultOk;
    }
    if (slot == programSlot_) {
        info.id = kProgramId;
        copyText(info.title, "Factory Preset");
        copyText(info.shortTitle, "Preset");
        // VST3 counts the steps between values, not the values: 8 presets give 7 steps. The max
        // keeps an empty list from giving -1.
        info.stepCount = std::max(0, programCount() - 1);
        info.flags = ParameterInfo::kIsProgramChange | ParameterInfo::kIsList;
        return kResultOk;
    }
    const velmora::wrapper::PluginParameter& p = map_.parameters()[slot];
    info.id = p.id;
    copyText(info.title, p.name);
    copyText(info.shortTitle, p.name);
    copyText(info.units, p.units);
    info.stepCount = p.steps;
    info.defaultNormalizedValue = velmora::wrapper::ParameterMap::toNormalized(p, p.defaultValue);
    if (p.meter)
        info.flags = ParameterInfo::kIsReadOnly;
    else
        info.flags = ParameterInfo::kCanAutomate | (p.valueNames.empty() ? 0 : ParameterInfo::kIsList);
    return kResultOk;
}

tresult Effect::getParamStringByValue(ParamID id, ParamValue normalized, String128 string) {
    if (!string) return kInvalidArgument;
    const Target t = target(id);
    // std::clamp would let a NaN through, so a value that is not finite becomes 0 before it is
    // turned into text.
    normalized = std::isfinite(normalized) ? std::clamp(normalized, 0.0, 1.0) : 0.0;
    switch (t.kind) {
    case Target::Kind::None: return kResultFalse;
    case Target::Kind::Bypass: copyText(string, normalized >= 0.5 ? "On" : "Off"); return kResultOk;
    case Target::Kind::Program: {
        // With no presets normalizedParamToPlain hands the value back unchanged, which would be no
        // valid index into presets_.
        if (programCount() == 0) return kResultFalse;
        copyText(string, presets_[static_cast<size_t>(normalizedParamToPlain(id, normalized))].name);
        return kResultOk;
    }
    default:
        copyText(string, velmora::wrapper::ParameterMap::text(*t.parameter, normalizedParamToPlain(id, normalized)));
        return kResultOk;
    }
}

// The inverse of getParamStringByValue. Bypass and preset names must match exactly, case included,
// and the first of two presets with equal names wins. The result is written only when the text is
// understood.
tresult Effect::getParamValueByString(ParamID id, TChar* string, ParamValue& normalized) {
    if (!string) return kInvalidArgument;
    const Target t = target(id);
    const std::string text = utf8Of(string);
    switch (t.kind) {
    case Target::Kind::None: return kResultFalse;
    case Target::Kind::Bypass:
        if (text != "On" && text != "Off") return kResultFalse;
        normalized = text == "On" ? 1.0 : 0.0;
        return kResultOk;
    case Target::Kind::Program:
        for (int i = 0; i < programCount(); ++i)
            if (presets_[static_cast<size_t>(i)].name == text) {
                normalized = plainParamToNormalized(id, i);
                return kResultOk;
            }
        return kResultFalse;
    default: {
        const std::optional<double> plain = velmora::wrapper::ParameterMap::parse(*t.parameter, text);
        if (!plain) return kResultFalse;
        normalized = velmora::wrapper::ParameterMap::toNormalized(*t.parameter, *plain);
        return kResultOk;
    }
    }
}

// For the program, cuts 0..1 into equal bands, one per preset. With 8 presets 0.5 gives floor(4.0)
// = 4, while 1.0 gives 8 and is held at the last index, 7. Bypass and unknown IDs pass through
// unchanged. applyAtRenderTime uses the same formula, and the two must agree or the text shown
// would name another preset than the one applied.
ParamValue Effect::normalizedParamToPlain(ParamID id, ParamValue normalized) {
    const Target t = target(id);
    if (t.parameter) return velmora::wrapper::ParameterMap::toPlain(*t.parameter, normalized);
    if (t.kind == Target::Kind::Program && programCount() > 0) {
        const double clamped = std::isfinite(normalized) ? std::clamp(normalized, 0.0, 1.0) : 0.0;
        return std::min<double>(programCount() - 1, std::floor(clamped * programCount()));
    }
    return normalized;
}

// For the program, spreads the indices evenly from 0 to 1 so that normalizedParamToPlain gives the
// same index back: of 8 presets, index 4 becomes 4/7, about 0.571, and floor(0.571 * 8) is 4
// again. The division needs at least two presets; with fewer, the value passes through.
ParamValue Effect::plainParamToNormalized(ParamID id, ParamValue plain) {
    const Target t = target(id);
    if (t.parameter) return velmora::wrapper::ParameterMap::toNormalized(*t.parameter, plain);
    if (t.kind == Target::Kind::Program && programCount() > 1) {
        const double index = std::isfinite(plain) ? std::clamp(std::round(plain), 0.0, programCount() - 1.0) : 0.0;
        return index / (programCount() - 1);
    }
    return plain;
}

// A meter is read live from the unit, since no host value is stored for it, and reads as plain 0
// if the unit gives none. The other known parameters come from values_, which the render also
// writes, hence the atomic load.
ParamValue Effect::getParamNormalized(ParamID id) {
    const Target t = target(id);
    switch (t.kind) {
    case Target::Kind::None: return 0;
    case Target::Kind::Meter: {
        float v = 0;
        AudioUnitGetParameter(unit_.unit(), t.parameter->id, kAudioUnitScope_Global, 0, &v);
        return velmora::wrapper::ParameterMap::toNormalized(*t.parameter, v);
    }
    default: return values_[t.slot].load(std::memory_order_relaxed);
    }
}

tresult Effect::setParamNormalized(ParamID id, ParamValue value) {
    const Target t = target(id);
    if (t.kind == Target::Kind::None || !std::isfinite(value)) return kInvalidArgument;
    // A meter is read-only: its value comes from the unit, and the host cannot set it.
    if (t.kind == Target::Kind::Meter) return kResultFalse;
    value = std::clamp(value, 0.0, 1.0);
    // The processor takes values from its parameter changes; this is the controller's view of them,
    // except a program change, which the controller carries out on the unit.
    values_[t.slot].store(value, std::memory_order_relaxed);
    if (t.kind == Target::Kind::Program && programCount() > 0)
        choosePreset(static_cast<int>(normalizedParamToPlain(id, value)));
    return kResultOk;
}

// Loads the preset on the unit, then reads the values it brought back into values_. If the unit
// throws, the parameter values stay as they were.
void Effect::choosePreset(int index) {
    try {
        unit_.choosePreset(index);
    } catch (const std::exception&) {
        return;
    }
    refreshValuesFromUnit();
    // Stores the exact position of the index in place of what the host sent: with 8 presets, a
    // request of 0.5 chose index 4 and is kept as 4/7.
    values_[programSlot_].store(plainParamToNormalized(kProgramId, index));
}

tresult Effect::setComponentHandler(IComponentHandler* handler) {
    // The new handler is referenced before the old one is released, so setting the same handler
    // again cannot drop its last reference in between. Null clears the handler.
    if (handler) handler->addRef();
    if (IComponentHandler* old = handler_.exchange(handler)) old->release();
    return kResultOk;
}

IPlugView* Effect::createView(FIDString name) {
    if (!name || std::strcmp(name, kEditorViewType) != 0) return nullptr;
    try {
        return new EditorView(*this);
    } catch (const std::exception&) {
        return nullptr;  // no display, or no editor in the bundle
    }
}

std::vector<AudioUnitParameterID> Effect::editableParameters() const { return map_.editable(); }

// Takes a plain value from the editor, keeps it normalized for the controller's view and reports
// it to the host. Nothing is set on the unit here. IDs that are not writable unit parameters are
// ignored.
void Effect::editorEdited(AudioUnitParameterID id, float plain) {
    const Target t = target(id);
    if (t.kind != Target::Kind::Unit) return;
    const ParamValue normalized = velmora::wrapper::ParameterMap::toNormalized(*t.parameter, plain);
    values_[t.slot].store(normalized, std::memory_order_relaxed);
    if (IComponentHandler* h = handler_.load()) h->performEdit(id, normalized);
}

// The host needs beginEdit before the performEdit calls and endEdit after them to treat a drag as
// one gesture, for instance when it records automation.
void Effect::editorGesture(AudioUnitParameterID id, bool begin) {
    if (target(id).kind != Target::Kind::Unit) return;
    if (IComponentHandler* h = handler_.load()) begin ? h->beginEdit(id) : h->endEdit(id);
}

tresult Effect::getUnitInfo(int32 index, UnitInfo& info) {
    if (index != 0) return kInvalidArgument;
    info.id = kRootUnitId;
    info.parentUnitId = kNoParentUnitId;
    copyText(info.name, "Root");
    // This ID ties the root unit to the list that getProgramListInfo describes, so both depend on
    // the same programCount() test.
    info.programListId = programCount() > 0 ? kFactoryProgramList : kNoProgramListId;
    return kResultOk;
}

tresult Effect::getProgramListInfo(int32 index, ProgramListInfo& info) {
    if (index != 0 || programCount() == 0) return kInvalidArgument;
    info.id = kFactoryProgramList;
    copyText(info.name, "Factory Presets");
    info.programCount = programCount();
    return kResultOk;
}

tresult Effect::getProgramName(ProgramListID listId, int32 index, String128 name) {
    if (listId != kFactoryProgramList || index < 0 || index >= programCount() || !name) return kInvalidArgument;
    copyText(name, presets_[static_cast<size_t>(index)].name);
    return kResultOk;
}

}  // namespace velmora::vst3
