/*
 * Loads a VST3 bundle's shared library and drives one effect from it through the calls a host
 * makes. A Module supplies the factory, from which HostedEffect creates the component and asks it
 * for its processor and controller interfaces. An effect must be started before it processes, and
 * must be destroyed before its Module, whose destructor unloads the code the effect runs on.
 * render splits longer audio into process calls, while state and restore pass bytes through a
 * MemoryStream.
 */
#include "tests/vst3/Module.h"

#include <dlfcn.h>
#include <sys/utsname.h>

#include <algorithm>
#include <stdexcept>

namespace vst3test {

using namespace vst3_abi;

namespace {

// On an x86_64 machine "/x/Foo.vst3" gives "/x/Foo.vst3/Contents/x86_64-linux/Foo.so". The path
// must not end in a slash, or the name taken from it would be empty.
std::string moduleFile(const std::string& bundle) {
    utsname u{};
    uname(&u);
    const std::string name = bundle.substr(bundle.find_last_of('/') + 1);
    return bundle + "/Contents/" + u.machine + "-linux/" + name.substr(0, name.rfind(".vst3")) + ".so";
}

}  // namespace

Module::Module(const std::string& bundle) {
    // RTLD_NOW makes an unresolved symbol fail here and not in a later call; RTLD_LOCAL keeps the
    // module's symbols from resolving those of libraries loaded afterwards.
    handle_ = dlopen(moduleFile(bundle).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) throw std::runtime_error(std::string("dlopen: ") + dlerror());
    auto entry = reinterpret_cast<bool (*)(void*)>(dlsym(handle_, "ModuleEntry"));
    auto get = reinterpret_cast<IPluginFactory* (*)()>(dlsym(handle_, "GetPluginFactory"));
    if (!entry || !get) throw std::runtime_error("the module lacks its entry points");
    if (!entry(handle_)) throw std::runtime_error("ModuleEntry failed");
    factory_ = get();
    if (!factory_) throw std::runtime_error("GetPluginFactory returned null");
}

// The factory's code lives in the library, so it is released first and the library closed last.
// ModuleExit is called only if the module exports it.
Module::~Module() {
    if (factory_) factory_->release();
    if (auto exit = reinterpret_cast<bool (*)()>(dlsym(handle_, "ModuleExit"))) exit();
    dlclose(handle_);
}

std::string firstClassId(IPluginFactory* factory) {
    PClassInfo info{};
    if (factory->getClassInfo(0, &info) != kResultOk) throw std::runtime_error("getClassInfo failed");
    // The ID is raw bytes that may include zeros, so its length is given explicitly; read as a C
    // string it could be cut short.
    return std::string(reinterpret_cast<const char*>(info.cid), sizeof info.cid);
}

HostedEffect::HostedEffect(Module& module) {
    const std::string cid = firstClassId(module.factory());
    void* obj = nullptr;
    if (module.factory()->createInstance(cid.data(), reinterpret_cast<const char*>(IComponent::iid.bytes), &obj) !=
            kResultOk ||
        !obj)
        throw std::runtime_error("createInstance failed");
    component_ = static_cast<IComponent*>(obj);
    if (component_->initialize(nullptr) != kResultOk) throw std::runtime_error("initialize failed");
    // The component itself must answer for both other interfaces; no separate controller class is
    // created. Each successful query adds a reference, which the destructor releases.
    if (component_->queryInterface(IAudioProcessor::iid.bytes, &obj) != kResultOk)
        throw std::runtime_error("no IAudioProcessor");
    processor_ = static_cast<IAudioProcessor*>(obj);
    if (component_->queryInterface(IEditController::iid.bytes, &obj) != kResultOk)
        throw std::runtime_error("no IEditController");
    controller_ = static_cast<IEditController*>(obj);
}

// Undoes start in reverse, then drops the queried interfaces, and terminates the component before
// giving up the last reference to it.
HostedEffect::~HostedEffect() {
    if (active_) {
        processor_->setProcessing(false);
        component_->setActive(false);
    }
    controller_->release();
    processor_->release();
    component_->terminate();
    component_->release();
}

bool HostedEffect::start(int channels, double sampleRate, int maxBlock) {
    // Any channel count other than 1 asks for stereo.
    SpeakerArrangement arrangement = channels == 1 ? speaker::kMono : speaker::kStereo;
    if (processor_->setBusArrangements(&arrangement, 1, &arrangement, 1) != kResultTrue) return false;
    ProcessSetup setup{kRealtime, kSample32, maxBlock, sampleRate};
    // Set-up has to come before activation, since an active effect refuses it.
    if (processor_->setupProcessing(setup) != kResultOk) return false;
    if (component_->setActive(true) != kResultOk) return false;
    // Set before processing is switched on, so that the destructor still deactivates the effect if
    // that last step fails.
    active_ = true;
    return processor_->setProcessing(true) == kResultOk;
}

tresult HostedEffect::process(const std::vector<float*>& in, const std::vector<float*>& out, int frames,
                              ParamChanges* changes, ParamChanges* outChanges) {
    // The bus headers and ProcessData live only for this call. Channel counts come from the
    // vectors' sizes, and each pointer must give access to at least `frames` samples.
    AudioBusBuffers inBus{};
    inBus.numChannels = static_cast<int32>(in.size());
    inBus.channelBuffers32 = const_cast<float**>(in.data());
    AudioBusBuffers outBus{};
    outBus.numChannels = static_cast<int32>(out.size());
    outBus.channelBuffers32 = const_cast<float**>(out.data());
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = frames;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    data.inputParameterChanges = changes;
    data.outputParameterChanges = outChanges;
    return processor_->process(data);
}

std::string HostedEffect::state() {
    MemoryStream stream;
    if (component_->getState(&stream) != kResultOk) throw std::runtime_error("getState failed");
    return stream.bytes();
}

tresult HostedEffect::restore(const std::string& bytes) {
    MemoryStream stream(bytes);
    return component_->setState(&stream);
}

// The block must be above zero, or the loop would not advance, and no larger than the maxBlock
// given to start. Input without channels throws std::out_of_range from at(0).
Planar render(HostedEffect& effect, const Planar& input, int block, ParamChanges* changes) {
    const size_t frames = input.at(0).size();
    Planar output(input.size(), std::vector<float>(frames));
    for (size_t at = 0; at < frames; at += static_cast<size_t>(block)) {
        // The last block may be short: 1000 frames in blocks of 256 go as 256, 256, 256 and 232.
        const int n = static_cast<int>(std::min(frames - at, static_cast<size_t>(block)));
        std::vector<float*> in, out;
        for (size_t c = 0; c < input.size(); ++c) {
            in.push_back(const_cast<float*>(input[c].data()) + at);
            out.push_back(output[c].data() + at);
        }
        // The changes' offsets count from the start of the first block; sending them again would
        // repeat them in each later one.
        if (effect.process(in, out, n, at == 0 ? changes : nullptr) != kResultOk)
            throw std::runtime_error("process failed");
    }
    return output;
}

}  // namespace vst3test
