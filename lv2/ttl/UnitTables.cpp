/*
 * Reads a unit's name, parameters and factory presets into plain tables. Reading changes the unit:
 * it is left on the last preset. The version keeps its defaults, for the caller to fill in.
 */
#include "lv2/ttl/UnitTables.h"

namespace velmora::lv2 {

UnitTables readTables(velmora::client::HostUnit& unit, const std::string& componentName) {
    UnitTables t;
    // Audio Unit names read "Maker: Product".
    const size_t colon = componentName.find(": ");
    // "Maker: Product" has its colon at 5, so the maker is the first 5 characters and the name
    // starts at 7. Without a colon the maker is empty.
    t.maker = colon == std::string::npos ? std::string() : componentName.substr(0, colon);
    t.name = colon == std::string::npos ? componentName : componentName.substr(colon + 2);
    t.parameters = unit.parameters();
    const std::vector<std::string> names = unit.presetNames();
    for (size_t i = 0; i < names.size(); ++i) {
        // Must come before the reads below, which take whatever the unit holds now.
        unit.choosePreset(static_cast<SInt32>(i));
        FactoryPreset p{names[i], {}, {}};
        for (const velmora::client::ParameterDescription& d : t.parameters) p.values.push_back(unit.parameter(d.id));
        if (auto state = velmora::wrapper::readSavedState(unit.unit())) p.state = std::move(*state);
        t.presets.push_back(std::move(p));
    }
    return t;
}

}  // namespace velmora::lv2
