#pragma once

#include <string>
#include <vector>

#include "client/Bundle.h"
#include "client/HostUnit.h"

namespace velmora::wrapper {

// One factory preset: its name and the value it gives each parameter of the list.
struct FactoryPreset {
    std::string name;
    std::vector<float> values;  // in the order of HostUnit::parameters()
};

// Chooses every factory preset on a unit of its own, opened from `bundle`, to read its values, so
// that a wrapper can apply a preset by setting parameters where choosing one is not allowed (the
// render thread).
std::vector<FactoryPreset> readFactoryPresets(const velmora::client::Bundle& bundle);

}  // namespace velmora::wrapper
