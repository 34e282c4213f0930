#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "client/Bundle.h"
#include "client/HostUnit.h"
#include "client/RenderCalls.h"
#include "lv2/HostFeatures.h"
#include "lv2/PortPlan.h"

namespace velmora::lv2 {

// One LV2 instance: a unit of the Audio Unit bundle, opened through its factory and driven
// only through its selectors. Everything the render path needs is sized here.
class Instance {
  public:
    // Throws std::runtime_error when the bundle or the unit cannot be set up.
    Instance(const std::string& componentPath, unsigned channels, double sampleRate, const HostFeatures& features);

    void connect(uint32_t port, void* data);
    void activate();
    // Real-time: SetParameter for each control port that changed, then Render.
    void run(uint32_t frames);

    AudioUnit unit() const { return unit_.unit(); }
    const HostFeatures& features() const { return features_; }
    // SetParameter for each control port whose value the unit has not had yet. Safe beside
    // run(), so a state saved between runs holds what the host last wrote.
    void sendChangedControls();
    // After a restore the restored values stand: what the ports hold now counts as sent, and
    // only a later write of the host reaches the unit.
    void keepPortsAsSent();

  private:
    static OSStatus pull(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32 frames,
                         AudioBufferList* io);
    // The pull when a channel's input or output port is not connected; out of line, so the
    // usual pull stays a few instructions.
    [[gnu::noinline]] OSStatus pullSome(UInt32 frames, AudioBufferList* io);

    velmora::client::Bundle bundle_;
    velmora::client::HostUnit unit_;
    velmora::client::RenderCalls calls_;  // the unit's render and meter read
    HostFeatures features_;
    PortPlan plan_;
    std::vector<float*> data_;  // per port, as connected
    // Bit pattern last sent per port (control inputs); written by run() and by state calls.
    std::unique_ptr<std::atomic<uint32_t>[]> sent_;
    // The control input ports, so a run looks at no others, each with what a run needs of it
    // side by side.
    struct ControlIn {
        float* const* data;              // where data_ holds the port's connection
        std::atomic<uint32_t>* sent;     // its entry in sent_
        AudioUnitParameterID parameter;  // the unit's parameter it sets
    };
    std::vector<ControlIn> controlIns_;
    // What run() compares each control input with, side by side and in controlIns_' order: the
    // port (or, unconnected, a word that never changes) and its bits when run() last looked. A
    // run whose ports all read as they did then has nothing to send and skips the sending pass.
    struct Watched {
        float* port;
        uint32_t seen;
    };
    static constexpr size_t kWatchStep = 4;
    std::vector<Watched> watched_;  // padded to a whole number of kWatchStep
    bool controlsChanged();
    int meterPort_ = -1;
    AudioUnitParameterID meterId_ = 0;
    unsigned channels_;
    const float* in_[2] = {};
    float* out_[2] = {};
    // Every channel's input and output port connected: the unit reads each input in place.
    bool inputsInPlace_ = false;
    uint32_t offset_ = 0;  // where the pulled chunk starts in the input ports
    AudioTimeStamp time_{};
    struct {
        UInt32 count;
        AudioBuffer buffers[2];
    } list_{};
};

}  // namespace velmora::lv2
