/*
 * Turns the unit's parameters and a channel count into the ordered list of LV2 ports. A port's
 * index is its position in that list, so the order of the pushes is the port numbering.
 */
#include "lv2/PortPlan.h"

#include <cctype>

namespace velmora::lv2 {

std::string symbolFor(const std::string& name) {
    std::string s;
    // Unsigned, because the character tests are undefined for negative values, which bytes outside
    // ASCII can have in a plain char.
    for (unsigned char c : name) {
        if (std::isalnum(c))
            s += static_cast<char>(std::tolower(c));
        else if (!s.empty() && s.back() != '_')
            s += '_';
    }
    while (!s.empty() && s.back() == '_') s.pop_back();
    // An LV2 symbol may not be empty or start with a digit: "2X" becomes "p_2x".
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) s.insert(0, "p_");
    return s;
}

bool isMeter(const velmora::client::ParameterDescription& p) {
    return (p.info.flags & kAudioUnitParameterFlag_MeterReadOnly) != 0;
}

PortPlan planPorts(const std::vector<velmora::client::ParameterDescription>& parameters, unsigned channels) {
    PortPlan plan;
    plan.channels = channels;
    // Parameter i becomes port i; writePlugin() relies on this when it looks up t.parameters[i].
    for (const velmora::client::ParameterDescription& p : parameters) {
        Port port{isMeter(p) ? Port::Kind::ControlOut : Port::Kind::ControlIn, symbolFor(p.name), p.name};
        port.parameter = p.id;
        plan.ports.push_back(port);
    }
    static const char* const kSides[] = {"_l", "_r"};
    static const char* const kSideNames[] = {" Left", " Right"};
    // Inputs before outputs: with 10 parameters and two channels, inputs are ports 10 and 11,
    // outputs 12 and 13.
    for (int output = 0; output < 2; ++output) {
        for (unsigned c = 0; c < channels; ++c) {
            Port port{output ? Port::Kind::AudioOut : Port::Kind::AudioIn,
                      std::string(output ? "out" : "in") + (channels == 2 ? kSides[c] : ""),
                      std::string(output ? "Output" : "Input") + (channels == 2 ? kSideNames[c] : "")};
            port.channel = c;
            plan.ports.push_back(port);
        }
    }
    return plan;
}

}  // namespace velmora::lv2
