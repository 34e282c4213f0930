#pragma once

#include <functional>
#include <string>
#include <vector>

#include "client/Bundle.h"
#include "client/HostUnit.h"
#include "client/Properties.h"
#include "host/unit/UnitReport.h"

namespace velmora::host::validate {

// The checks speak the client library's vocabulary throughout.
using velmora::client::Bundle;
using velmora::client::check;
using velmora::client::floatFormat;
using velmora::client::fourCharText;
using velmora::client::getProperty;
using velmora::client::HostUnit;
using velmora::client::ParameterDescription;
using velmora::client::resultText;
using velmora::client::setProperty;

// One row of the validation table: a name and the check, which throws to fail.
struct Check {
    std::string name;
    std::function<void(const velmora::client::Bundle&)> run;
};

std::vector<Check> lifecycleChecks();
std::vector<Check> formatChecks();
std::vector<Check> renderChecks();
std::vector<Check> parameterChecks();
std::vector<Check> stateChecks();
std::vector<Check> badCallChecks();

void expect(bool ok, const std::string& what);
void expectCode(OSStatus got, OSStatus want, const std::string& call);

// Parameters a host may write (neither meters nor read-only).
std::vector<velmora::client::ParameterDescription> writableParameters(const velmora::client::HostUnit& unit);
// Parameter values by ID, as GetParameter reports them.
std::vector<float> parameterValues(const velmora::client::HostUnit& unit);
// One past the highest listed parameter ID: an ID the unit does not have.
AudioUnitParameterID unusedParameterID(AudioUnit unit);

// What a refused call must leave alone.
struct UnitSnapshot {
    std::vector<float> values;
    AudioStreamBasicDescription input{}, output{};
    UInt32 maxFrames = 0;
    UInt32 bypass = 0;
    PresetEntry present;
    bool operator==(const UnitSnapshot& other) const;
};
UnitSnapshot snapshot(const velmora::client::HostUnit& unit);

// Planar audio: one vector per channel.
using Planar = std::vector<std::vector<float>>;

// A unit prepared for one rate and channel count, fed a steady tone through its input callback.
class ToneRig {
  public:
    ToneRig(const velmora::client::Bundle& bundle, double sampleRate, UInt32 channels);
    velmora::client::HostUnit& host() { return unit_; }
    AudioUnit unit() const { return unit_.unit(); }
    void initialize() { unit_.initialize(); }

    // Renders `frames` frames in calls of `block`; `input` receives what the unit pulled.
    // Without host buffers the unit is given null data pointers and supplies its own.
    Planar render(size_t frames, UInt32 block, Planar* input = nullptr, bool hostBuffers = true);
    // One render call of `frames` frames into host buffers; returns its result.
    OSStatus renderOnce(UInt32 frames);

  private:
    static OSStatus pull(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32 frames,
                         AudioBufferList* io);
    velmora::client::HostUnit unit_;
    double sampleRate_;
    UInt32 channels_;
    size_t position_ = 0;
    Planar* record_ = nullptr;
    AudioTimeStamp time_{};
};

}  // namespace velmora::host::validate
