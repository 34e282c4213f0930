/*
 * Builds a table of preset values by choosing each preset in turn on a private unit and reading
 * back its parameters.
 */
#include "wrapper/FactoryPresets.h"

namespace velmora::wrapper {

std::vector<FactoryPreset> readFactoryPresets(const velmora::client::Bundle& bundle) {
    velmora::client::HostUnit unit(bundle);
    const std::vector<velmora::client::ParameterDescription> parameters = unit.parameters();
    const std::vector<std::string> names = unit.presetNames();
    std::vector<FactoryPreset> presets;
    for (size_t i = 0; i < names.size(); ++i) {
        // Must come before the reads below, which return the unit's current values. The list index
        // serves as the preset number.
        unit.choosePreset(static_cast<SInt32>(i));
        FactoryPreset preset{names[i], {}};
        for (const velmora::client::ParameterDescription& p : parameters) preset.values.push_back(unit.parameter(p.id));
        presets.push_back(std::move(preset));
    }
    return presets;
}

}  // namespace velmora::wrapper
