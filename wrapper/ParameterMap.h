#pragma once

#include <optional>
#include <string>
#include <vector>

#include "client/HostUnit.h"

namespace velmora::wrapper {

// One of the unit's parameters as a plug-in format with normalised values publishes it.
struct PluginParameter {
    AudioUnitParameterID id = 0;
    std::string name;
    std::string units;  // "dB", or empty
    double minValue = 0, maxValue = 1, defaultValue = 0;
    int steps = 0;                        // 0: continuous; else the number of steps between the first and last value
    std::vector<std::string> valueNames;  // one per step, when the unit names its values
    bool meter = false;                   // read-only output
};

// The unit's parameter list in the form VST3 and CLAP publish it: ranges, step counts, units and
// value names, with the conversions between plain and normalised values and text.
class ParameterMap {
  public:
    explicit ParameterMap(const std::vector<velmora::client::ParameterDescription>& parameters);

    const std::vector<PluginParameter>& parameters() const { return parameters_; }
    const PluginParameter* find(AudioUnitParameterID id) const;
    // Every parameter but the meters: what the editor can change.
    std::vector<AudioUnitParameterID> editable() const;

    // A stepped value k is k / steps and back, exactly; continuous values are linear, the plain
    // value rounded to 1e-5 of its unit.
    static double toNormalized(const PluginParameter& p, double plain);
    static double toPlain(const PluginParameter& p, double normalized);
    // The value name of a step, else the number as the panel reads it.
    static std::string text(const PluginParameter& p, double plain);
    // A value name, or a number in the parameter's units; nullopt when neither.
    static std::optional<double> parse(const PluginParameter& p, const std::string& text);

  private:
    std::vector<PluginParameter> parameters_;
};

}  // namespace velmora::wrapper
