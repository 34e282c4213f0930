#pragma once

#include <string>
#include <vector>

#include "client/Bundle.h"
#include "platform/AudioUnitHost.h"

namespace velmora::client {

// What a host learns of one parameter through properties.
struct ParameterDescription {
    AudioUnitParameterID id = 0;
    std::string name;
    AudioUnitParameterInfo info{};
    std::vector<std::string> valueNames;
};

// One instance of the bundle's unit, opened through its factory and driven only through
// the selector functions. Closed when destroyed.
class HostUnit {
  public:
    explicit HostUnit(const Bundle& bundle);
    ~HostUnit();
    HostUnit(const HostUnit&) = delete;
    HostUnit& operator=(const HostUnit&) = delete;

    AudioUnit unit() const { return unit_; }
    // The component description the unit was opened with (its saved states carry it).
    const AudioComponentDescription& description() const { return desc_; }

    // Each throws std::runtime_error naming the call and its result code.
    void setStreamFormats(double sampleRate, UInt32 channels);
    void setMaximumFrames(UInt32 frames);
    void setRenderCallback(AURenderCallback proc, void* refCon);
    void setBypass(bool on);
    void initialize();
    void choosePreset(SInt32 number);
    void setParameter(AudioUnitParameterID id, float value);
    float parameter(AudioUnitParameterID id) const;

    std::vector<ParameterDescription> parameters() const;
    std::vector<std::string> presetNames() const;

  private:
    AudioUnit unit_ = nullptr;
    AudioComponentDescription desc_{};
};

std::string resultText(OSStatus status);
void check(OSStatus status, const std::string& what);
std::string cfText(CFStringRef s);

}  // namespace velmora::client
