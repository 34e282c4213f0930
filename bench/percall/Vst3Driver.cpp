// The VST3 module loaded and driven as a Linux VST3 host does (our test host).
#include <stdexcept>
#include <string>

#include "bench/percall/Driver.h"
#include "tests/vst3/Module.h"
#include "vst3/Text.h"

namespace percall {

namespace {

using namespace vst3_abi;

// Finds parameters by their title, as idOf() walks the controller's list and throws when nothing
// matches. The driver's constructor uses it to send the settings with one block, and later calls
// reuse the same ProcessData with a new frame count. Host buffers, bus structures and ProcessData
// are members that point at one another, so the driver must stay where it was built.
ParamID idOf(IEditController* controller, const std::string& name) {
    for (int32 i = 0; i < controller->getParameterCount(); ++i) {
        ParameterInfo info{};
        if (controller->getParameterInfo(i, info) == kResultOk && velmora::vst3::utf8Of(info.title) == name)
            return info.id;
    }
    throw std::runtime_error("the VST3 effect has no parameter " + name);
}

class Vst3Driver final : public Driver {
  public:
    explicit Vst3Driver(uint32_t block) : module_(VELMORA_VST3_DIR), effect_(module_), buffers_(block) {
        if (!effect_.start(2, kRate, static_cast<int>(block)))
            throw std::runtime_error("the VST3 effect did not start");
        for (int c = 0; c < 2; ++c) {
            in_[c] = buffers_.in[c].data();
            out_[c] = buffers_.out[c].data();
        }
        inBus_.numChannels = outBus_.numChannels = 2;
        inBus_.channelBuffers32 = in_;
        outBus_.channelBuffers32 = out_;
        data_.processMode = kRealtime;
        data_.symbolicSampleSize = kSample32;
        data_.numInputs = data_.numOutputs = 1;
        data_.inputs = &inBus_;
        data_.outputs = &outBus_;
        // The settings go with a first block, as a host sends them.
        vst3test::ParamChanges changes;
        for (const char* name : {"COMP", "WET"}) {
            const ParamID id = idOf(effect_.controller(), name);
            // Parameter changes carry normalized values, so the plain 7 is converted first; 0 is
            // the sample offset, the start of the block.
            changes.add(id, 0, effect_.normalized(id, 7.0));
        }
        data_.inputParameterChanges = &changes;
        data_.numSamples = static_cast<int32>(block);
        effect_.processor()->process(data_);
        // changes ends with the constructor, so the pointer must not outlive it; later calls carry
        // no parameter changes.
        data_.inputParameterChanges = nullptr;
    }
    float* input(int c) override { return in_[c]; }
    const float* output(int c) const override { return out_[c]; }
    void call(uint32_t frames) override {
        data_.numSamples = static_cast<int32>(frames);
        effect_.processor()->process(data_);
    }

  private:
    // Declared before effect_, so the effect is destroyed while its module is still loaded.
    vst3test::Module module_;
    vst3test::HostedEffect effect_;
    StereoBlock buffers_;
    float* in_[2] = {};
    float* out_[2] = {};
    AudioBusBuffers inBus_{}, outBus_{};
    ProcessData data_{};
};

}  // namespace

std::unique_ptr<Driver> openVst3(uint32_t block) { return std::make_unique<Vst3Driver>(block); }

}  // namespace percall
