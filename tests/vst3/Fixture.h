#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/vst3/Module.h"
#include "vst3/ParameterIds.h"

namespace vst3test {

// The built bundle's module, loaded once for the whole program as a host keeps it.
Module& builtModule();

// A short stereo or mono excerpt of the built-in demo signal at 48 kHz.
Planar demoInput(int channels, double seconds);

// A parameter's ID by its name, as the controller lists it.
vst3_abi::ParamID parameterId(vst3_abi::IEditController* controller, const std::string& name);
// The normalised value of a value's text, by the controller's own parsing.
double valueOf(vst3_abi::IEditController* controller, vst3_abi::ParamID id, const std::string& text);

inline bool sameBits(const Planar& a, const Planar& b) {
    if (a.size() != b.size()) return false;
    for (size_t c = 0; c < a.size(); ++c)
        if (a[c].size() != b[c].size() || std::memcmp(a[c].data(), b[c].data(), a[c].size() * sizeof(float)) != 0)
            return false;
    return true;
}

}  // namespace vst3test
