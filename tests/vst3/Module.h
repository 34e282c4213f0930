#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/vst3/HostObjects.h"
#include "vst3/abi/Factory.h"

namespace vst3test {

// A VST3 bundle's module loaded as a Linux host loads it: dlopen, ModuleEntry, GetPluginFactory;
// ModuleExit and dlclose when destroyed. Throws std::runtime_error when any of it fails.
class Module {
  public:
    explicit Module(const std::string& bundle);
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    vst3_abi::IPluginFactory* factory() const { return factory_; }

  private:
    void* handle_ = nullptr;
    vst3_abi::IPluginFactory* factory_ = nullptr;
};

// One effect of the module, set up and driven as a host does.
class HostedEffect {
  public:
    explicit HostedEffect(Module& module);
    ~HostedEffect();
    HostedEffect(const HostedEffect&) = delete;
    HostedEffect& operator=(const HostedEffect&) = delete;

    vst3_abi::IComponent* component() const { return component_; }
    vst3_abi::IAudioProcessor* processor() const { return processor_; }
    vst3_abi::IEditController* controller() const { return controller_; }

    // Bus arrangement, set-up, activation and processing on; false when the effect refuses any.
    bool start(int channels, double sampleRate, int maxBlock);
    // One process call over planar buffers (`in` may be the same as `out`).
    vst3_abi::tresult process(const std::vector<float*>& in, const std::vector<float*>& out, int frames,
                              ParamChanges* changes = nullptr, ParamChanges* outChanges = nullptr);

    std::string state();
    vst3_abi::tresult restore(const std::string& bytes);
    // The normalised value of a plain one, by the effect's own conversion.
    double normalized(vst3_abi::ParamID id, double plain) { return controller_->plainParamToNormalized(id, plain); }

  private:
    vst3_abi::IComponent* component_ = nullptr;
    vst3_abi::IAudioProcessor* processor_ = nullptr;
    vst3_abi::IEditController* controller_ = nullptr;
    bool active_ = false;
};

// The class ID of the module's first class.
std::string firstClassId(vst3_abi::IPluginFactory* factory);

// Planar audio: one vector per channel.
using Planar = std::vector<std::vector<float>>;

// Renders `input` through `effect` (started) in blocks of `block` frames; `changes` go with the
// first block.
Planar render(HostedEffect& effect, const Planar& input, int block, ParamChanges* changes = nullptr);

}  // namespace vst3test
