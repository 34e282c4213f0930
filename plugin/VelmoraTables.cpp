/*
 * Turns the constant parameter and preset rows into the vectors the framework's base class is
 * constructed with. Each call builds fresh vectors in row order, so a parameter's index in the
 * result is still its ID.
 */
#include "plugin/VelmoraTables.h"

#include "platform/AudioUnitConstants.h"
#include "product/Parameters.h"
#include "product/Presets.h"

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
        // valueCount stops at the first null name, so a parameter without value names gets an
        // empty list.
        def.valueNames.assign(p.valueNames, p.valueNames + p.valueCount());
        def.meter = p.meter;
        out.push_back(std::move(def));
    }
    return out;
}

std::vector<zam::PresetDef> presetTable() {
    std::vector<zam::PresetDef> out;
    // kMeter is both METER's ID and the number of parameters before it, hence the length of a
    // preset's values.
    for (const Preset& p : kPresets) out.push_back({p.name, std::vector<float>(p.values, p.values + kMeter)});
    return out;
}

// Input and output channel counts: mono to mono or stereo to stereo.
std::vector<AUChannelInfo> channelTable() { return {{1, 1}, {2, 2}}; }

}  // namespace velmora
