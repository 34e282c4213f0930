#include "wrapper/FactoryPresets.h"

namespace wrapper {

std::vector<FactoryPreset> readFactoryPresets(const client::Bundle& bundle) {
    client::HostUnit unit(bundle);
    const std::vector<client::ParameterDescription> parameters = unit.parameters();
    const std::vector<std::string> names = unit.presetNames();
    std::vector<FactoryPreset> presets;
    for (size_t i = 0; i < names.size(); ++i) {
        unit.choosePreset(static_cast<SInt32>(i));
        FactoryPreset preset{names[i], {}};
        for (const client::ParameterDescription& p : parameters) preset.values.push_back(unit.parameter(p.id));
        presets.push_back(std::move(preset));
    }
    return presets;
}

}  // namespace wrapper
