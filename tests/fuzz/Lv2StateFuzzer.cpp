// Saved LV2 state from arbitrary bytes, restored the way an LV2 host restores it: the built
// plug-in module loaded from the LV2 bundle, the state interface called with a retrieve
// function that hands over the fuzzer's values, types and sizes.
#include <dlfcn.h>
#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lv2/Identity.h"
#include "lv2/UridMap.h"
#include "product/Parameters.h"
#include "tests/fuzz/ByteReader.h"
#include "tests/fuzz/Check.h"

using namespace fuzz;

namespace {

// Ports in the plug-in's order: a control per parameter (METER an output), audio in, audio out.
constexpr uint32_t kControls = velmora::kParamCount;
constexpr uint32_t kFrames = 256;

struct Value {
    std::vector<uint8_t> bytes;
    LV2_URID type = 0;
};
using Store = std::map<LV2_URID, Value>;

const void* retrieve(LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) {
    const auto& store = *static_cast<const Store*>(handle);
    const auto found = store.find(key);
    if (found == store.end()) return nullptr;
    *size = found->second.bytes.size();
    *type = found->second.type;
    *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    // A value of no bytes still needs an address the plug-in may look at.
    static const uint8_t nothing = 0;
    return found->second.bytes.empty() ? &nothing : found->second.bytes.data();
}

LV2_State_Status storeValue(LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t type,
                            uint32_t) {
    auto& store = *static_cast<Store*>(handle);
    const auto* bytes = static_cast<const uint8_t*>(value);
    store[key] = Value{std::vector<uint8_t>(bytes, bytes + size), type};
    return LV2_STATE_SUCCESS;
}

struct Module {
    const LV2_Descriptor* stereo = nullptr;
    velmora::lv2::UridMap urids;
    LV2_Feature mapFeature{LV2_URID__map, nullptr};
    const LV2_Feature* features[2] = {&mapFeature, nullptr};

    Module() {
        mapFeature.data = urids.map();
        // Kept loaded for the process, as hosts keep plug-in code.
        void* library = dlopen(VELMORA_LV2_DIR "/velmora_lv2.so", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        require(library != nullptr, "the LV2 module loads");
        auto entry = reinterpret_cast<const LV2_Descriptor* (*)(uint32_t)>(dlsym(library, "lv2_descriptor"));
        require(entry != nullptr, "the LV2 module has its entry");
        for (uint32_t i = 0; const LV2_Descriptor* d = entry(i); ++i)
            if (std::strcmp(d->URI, velmora::lv2::kStereoUri) == 0) stereo = d;
        require(stereo != nullptr, "the stereo plug-in is listed");
    }
};

Module& module() {
    static Module m;
    return m;
}

// One instance with its ports connected; runs blocks of a quiet tone.
class Plugin {
  public:
    Plugin() {
        Module& m = module();
        handle_ = m.stereo->instantiate(m.stereo, 48000.0, VELMORA_LV2_DIR, m.features);
        require(handle_ != nullptr, "the plug-in instantiates");
        state_ = static_cast<const LV2_State_Interface*>(m.stereo->extension_data(LV2_STATE__interface));
        require(state_ != nullptr, "the plug-in offers the state interface");
        for (uint32_t p = 0; p < kControls; ++p) m.stereo->connect_port(handle_, p, &controls_[p]);
        for (uint32_t c = 0; c < 2; ++c) {
            m.stereo->connect_port(handle_, kControls + c, in_[c]);
            m.stereo->connect_port(handle_, kControls + 2 + c, out_[c]);
        }
        for (uint32_t i = 0; i < kFrames; ++i) in_[0][i] = in_[1][i] = 0.5f * std::sin(0.05f * static_cast<float>(i));
        m.stereo->activate(handle_);
    }
    ~Plugin() {
        module().stereo->deactivate(handle_);
        module().stereo->cleanup(handle_);
    }

    LV2_State_Status restore(const Store& store) {
        return state_->restore(handle_, retrieve, const_cast<Store*>(&store), 0, module().features);
    }
    Store save() {
        Store store;
        require(state_->save(handle_, storeValue, &store, 0, module().features) == LV2_STATE_SUCCESS,
                "the state saves");
        return store;
    }
    void run() {
        module().stereo->run(handle_, kFrames);
        for (const float* channel : out_)
            for (uint32_t i = 0; i < kFrames; ++i) require(std::isfinite(channel[i]), "output is finite");
    }

  private:
    LV2_Handle handle_ = nullptr;
    const LV2_State_Interface* state_ = nullptr;
    float controls_[kControls] = {};  // the plug-in clamps what it is given
    float in_[2][kFrames] = {};
    float out_[2][kFrames] = {};
};

}  // namespace

// Input: a flag byte (bit 0 a parameters value, bit 1 typed as a chunk, bit 2 a name value,
// bit 3 typed as a string, bit 4 the name's terminating zero added), the parameter bytes'
// length (two bytes) and bytes, then the name's bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteReader in(data, size);
    const uint8_t flags = in.byte();
    velmora::lv2::UridMap& urids = module().urids;
    const LV2_URID chunk = urids.id(LV2_ATOM__Chunk), string = urids.id(LV2_ATOM__String);
    const LV2_URID parametersKey = urids.id(velmora::lv2::kStateParameters);
    const LV2_URID nameKey = urids.id(velmora::lv2::kStateName);

    Store store;
    size_t got = 0;
    const uint8_t* blob = in.take(in.value<uint16_t>(), got);
    if (flags & 1) store[parametersKey] = Value{std::vector<uint8_t>(blob, blob + got), (flags & 2) ? chunk : string};
    const uint8_t* name = in.rest(got);
    if (flags & 4) {
        Value v{std::vector<uint8_t>(name, name + got), (flags & 8) ? string : chunk};
        if (flags & 16) v.bytes.push_back(0);
        store[nameKey] = v;
    }

    Plugin first;
    first.run();
    const LV2_State_Status status = first.restore(store);
    require(status == LV2_STATE_SUCCESS || status == LV2_STATE_ERR_UNKNOWN, "a restore succeeds or is refused");
    // Whatever was accepted saves, and restores into a fresh instance as the same state.
    const Store saved = first.save();
    first.run();
    Plugin second;
    require(second.restore(saved) == LV2_STATE_SUCCESS, "a saved state restores");
    const Store again = second.save();
    second.run();
    require(again.size() == saved.size(), "the restored state saves the same keys");
    for (const auto& [key, value] : saved) {
        const auto other = again.find(key);
        require(other != again.end() && other->second.bytes == value.bytes && other->second.type == value.type,
                "the restored state saves the same values");
    }
    return 0;
}
