#pragma once

#include <atomic>

#include "client/Bundle.h"
#include "platform/AudioUnitHost.h"

namespace velmora::lv2 {

// The handle the UI's own unit is known by. The unit is opened with this handle as its
// instance, so its announcements reach listeners of the handle; every selector the editor and
// the platform call reaches the unit, except that METER and the render status report what the
// plug-in's ports sent, since the UI's unit never renders.
class UnitProxy {
  public:
    explicit UnitProxy(const velmora::client::Bundle& bundle);  // throws std::runtime_error
    ~UnitProxy();
    UnitProxy(const UnitProxy&) = delete;
    UnitProxy& operator=(const UnitProxy&) = delete;

    AudioUnit handle() { return reinterpret_cast<AudioUnit>(&record_); }
    // A METER value from the plug-in; each one counts as a rendered block for the editor.
    void meterFromPlugin(AudioUnitParameterID id, float value);

  private:
    struct Record {
        AudioComponentPlugInInterface iface;  // first: the handle is the record's address
        UnitProxy* owner;
    };
    static UnitProxy& of(void* self) { return *static_cast<Record*>(self)->owner; }
    static AudioComponentMethod lookup(SInt16 selector);
    template <class Proc, class... Args>
    static OSStatus forward(void* self, SInt16 selector, Args... args);
    static OSStatus getProperty(void* self, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                void* data, UInt32* size);
    static OSStatus getParameter(void* self, AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                                 AudioUnitParameterValue* out);

    Record record_;
    AudioComponentPlugInInterface* inner_ = nullptr;
    std::atomic<bool> hasMeter_{false};
    std::atomic<AudioUnitParameterID> meterId_{0};
    std::atomic<float> meter_{0.0f};
    std::atomic<UInt32> renders_{0};
};

}  // namespace velmora::lv2
