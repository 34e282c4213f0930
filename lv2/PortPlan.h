#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/HostUnit.h"

namespace velmora::lv2 {

// One LV2 port. Control ports come first, one per listed parameter in list order (a meter
// becomes an output), then the audio inputs, then the audio outputs.
struct Port {
    enum class Kind { ControlIn, ControlOut, AudioIn, AudioOut };
    Kind kind;
    std::string symbol;
    std::string name;
    AudioUnitParameterID parameter = 0;  // control ports only
    unsigned channel = 0;                // audio ports only
};

struct PortPlan {
    std::vector<Port> ports;
    unsigned channels = 0;
};

// The same plan for the plug-in and for the .ttl it is described by.
PortPlan planPorts(const std::vector<velmora::client::ParameterDescription>& parameters, unsigned channels);

// "LOW FREQ" -> "low_freq": a valid LV2 symbol from a display name.
std::string symbolFor(const std::string& name);

bool isMeter(const velmora::client::ParameterDescription& p);

}  // namespace velmora::lv2
