#pragma once

#include <string>
#include <vector>

#include "client/HostUnit.h"
#include "wrapper/SavedState.h"

namespace velmora::lv2 {

struct FactoryPreset {
    std::string name;
    std::vector<float> values;           // per parameter, in the order of `parameters`
    velmora::wrapper::SavedState state;  // the unit's state right after choosing it
};

// LV2 keeps the major version in the plug-in's URI, so the plug-in's minor and micro versions
// are the project's minor and patch numbers as they are. LV2 reads minor version 0 as unstable
// and an odd one as a development version: released project versions have an even minor.
struct Lv2Version {
    unsigned minor = 0;
    unsigned micro = 0;
};

// What the unit publishes about itself, read through its properties only.
struct UnitTables {
    std::string name;   // "Velmora" of "Zambro: Velmora"
    std::string maker;  // "Zambro"
    std::vector<velmora::client::ParameterDescription> parameters;
    std::vector<FactoryPreset> presets;
    Lv2Version version;  // of the build, not of the unit
};

// Chooses every factory preset on `unit` in turn to read its values.
UnitTables readTables(velmora::client::HostUnit& unit, const std::string& componentName);

}  // namespace velmora::lv2
