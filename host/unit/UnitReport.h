#pragma once

#include <string>
#include <vector>

#include "client/Bundle.h"
#include "client/HostUnit.h"

namespace velmora::host {

struct PresetEntry {
    SInt32 number = 0;
    std::string name;
};

// Everything a host learns about a fresh unit through its properties.
struct UnitReport {
    std::string name;  // from the bundle's component registration
    std::string bundlePath;
    AudioComponentDescription description{};
    std::vector<velmora::client::ParameterDescription> parameters;
    std::vector<PresetEntry> presets;
    std::vector<AUChannelInfo> channelConfigurations;
    AudioStreamBasicDescription inputFormat{};
    AudioStreamBasicDescription outputFormat{};
    double latencySeconds = 0;
    double tailTimeSeconds = 0;
    UInt32 maximumFrames = 0;
    PresetEntry presentPreset;
};

// Opens one instance of the bundle's unit and reads the report; throws std::runtime_error
// naming the property that failed.
UnitReport describeUnit(const velmora::client::Bundle& bundle);

// Factory presets by number and name, as the FactoryPresets property lists them.
std::vector<PresetEntry> factoryPresets(AudioUnit unit);
// The present preset; throws when the property cannot be read.
PresetEntry presentPreset(AudioUnit unit);

}  // namespace velmora::host
