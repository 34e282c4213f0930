#pragma once

#include <string>

#include "client/HostUnit.h"

namespace velmora::host {

// The shortest decimal text that reads back as the same float ("4.95", not "4.9499998").
std::string shortNumber(float value);
std::string shortNumber(double value);

// A short name for a parameter unit ("dB", "indexed"), or "unit N" for one not listed.
std::string unitKindName(AudioUnitParameterUnit unit);

// A parameter's own unit label: its custom name when it has one, else the unit's name.
std::string unitLabel(const velmora::client::ParameterDescription& p);

// A value as a user reads it: the value name of an indexed parameter, else the number with
// its unit ("-3.7 dB").
std::string valueText(const velmora::client::ParameterDescription& p, float value);

}  // namespace velmora::host
