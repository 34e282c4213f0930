#pragma once

#include <string>
#include <vector>

#include "host/HostUnit.h"

namespace velmora_lv2 {

struct FactoryPreset {
    std::string name;
    std::vector<float> values;  // per parameter, in the order of `parameters`
};

// What the unit publishes about itself, read through its properties only.
struct UnitTables {
    std::string name;   // "Velmora" of "Zambro: Velmora"
    std::string maker;  // "Zambro"
    std::vector<host::ParameterDescription> parameters;
    std::vector<FactoryPreset> presets;
};

// Chooses every factory preset on `unit` in turn to read its values.
UnitTables readTables(host::HostUnit& unit, const std::string& componentName);

}  // namespace velmora_lv2
