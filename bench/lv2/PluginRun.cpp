/*
 * Hosts one stereo LV2 plug-in through lilv so that its run() can be timed by itself. The
 * constructor allocates the audio, control and atom buffers, instantiates the plug-in, connects
 * each port to its buffer by class and direction, and activates it last. The plug-in then works
 * directly on those buffers: callers fill the inputs, and each run rewrites the atom output
 * headers before the clock starts. The buffers must not be resized while the instance lives.
 */
#include "bench/lv2/PluginRun.h"

#include <lv2/atom/atom.h>

#include <chrono>
#include <cmath>
#include <stdexcept>
#include <string>

#include "lv2/Identity.h"

namespace lv2bench {

namespace {

// Size of each atom buffer in bytes; allocations divide it by 8, giving 1024 eight-byte elements.
constexpr size_t kAtomBytes = 8192;

// Port classes as lilv nodes, for the lilv_port_is_a tests. The destructor frees them, also when
// the PluginRun constructor throws halfway through the ports.
struct Classes {
    LilvNode *audio, *control, *atom, *input, *output;
    explicit Classes(LilvWorld* w)
        : audio(lilv_new_uri(w, LILV_URI_AUDIO_PORT)),
          control(lilv_new_uri(w, LILV_URI_CONTROL_PORT)),
          atom(lilv_new_uri(w, LV2_ATOM__AtomPort)),
          input(lilv_new_uri(w, LILV_URI_INPUT_PORT)),
          output(lilv_new_uri(w, LILV_URI_OUTPUT_PORT)) {}
    ~Classes() {
        for (LilvNode* n : {audio, control, atom, input, output}) lilv_node_free(n);
    }
};

}  // namespace

// Loads just the bundle in lv2Dir into the world. The returned plug-in belongs to the world, so
// callers don't free it and must not use it after the world is gone.
const LilvPlugin* loadVelmoraStereo(LilvWorld* world, const char* lv2Dir) {
    // The slash matters: an LV2 bundle URI has to end with one.
    LilvNode* bundle = lilv_new_file_uri(world, nullptr, (std::string(lv2Dir) + "/").c_str());
    lilv_world_load_bundle(world, bundle);
    lilv_node_free(bundle);
    LilvNode* uri = lilv_new_uri(world, velmora::lv2::kStereoUri);
    const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
    lilv_node_free(uri);
    if (!plugin) throw std::runtime_error(std::string("the LV2 plug-in is not in ") + lv2Dir);
    return plugin;
}

PluginRun::PluginRun(LilvWorld* world, const LilvPlugin* plugin, velmora::lv2::UridMap& urids,
                     const LV2_Feature* const* features, double rate, uint32_t block,
                     const std::map<std::string, float>& controls) {
    const uint32_t ports = lilv_plugin_get_num_ports(plugin);
    controls_.assign(ports, 0.0f);
    // NAN marks a port without a default, which the control branch below turns into 0.
    std::vector<float> defaults(ports, NAN);
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
    for (auto& v : in_) v.assign(block, 0.0f);
    for (auto& v : out_) v.assign(block, 0.0f);
    atomIn_.assign(kAtomBytes / 8, 0);
    sequenceType_ = urids.id(LV2_ATOM__Sequence);
    chunkType_ = urids.id(LV2_ATOM__Chunk);
    auto* seq = reinterpret_cast<LV2_Atom_Sequence*>(atomIn_.data());
    // The size covers the sequence body's header and no events, so the plug-in reads a valid,
    // empty sequence at each run.
    seq->atom = {sizeof(LV2_Atom_Sequence_Body), sequenceType_};

    instance_ = lilv_plugin_instantiate(plugin, rate, features);
    if (!instance_) throw std::runtime_error("cannot instantiate");
    const Classes k(world);
    int audioIn = 0, audioOut = 0;
    atomOut_.reserve(ports);  // connected pointers stay valid
    for (uint32_t i = 0; i < ports; ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
        const bool isInput = lilv_port_is_a(plugin, port, k.input);
        const std::string symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
        if (lilv_port_is_a(plugin, port, k.audio)) {
            // Channels follow port order: the first audio input gets in_[0], the second in_[1],
            // and outputs likewise. A third either way is refused.
            if (isInput && audioIn < 2)
                lilv_instance_connect_port(instance_, i, in_[audioIn++].data());
            else if (!isInput && audioOut < 2)
                lilv_instance_connect_port(instance_, i, out_[audioOut++].data());
            else
                throw std::runtime_error("more than two audio ports each way");
        } else if (lilv_port_is_a(plugin, port, k.control)) {
            const auto set = controls.find(symbol);
            // A value given for the symbol wins, then the port's default, then 0. With comp set to
            // 7, that port reads 7 whatever its default. Output controls get a slot too, for the
            // plug-in to write to.
            controls_[i] = set != controls.end() ? set->second : (std::isnan(defaults[i]) ? 0.0f : defaults[i]);
            lilv_instance_connect_port(instance_, i, &controls_[i]);
        } else if (lilv_port_is_a(plugin, port, k.atom)) {
            // All atom inputs can share the one empty sequence, but each output needs a buffer of
            // its own because the plug-in writes there.
            if (isInput) {
                lilv_instance_connect_port(instance_, i, atomIn_.data());
            } else {
                atomOut_.emplace_back(kAtomBytes / 8, 0);
                lilv_instance_connect_port(instance_, i, atomOut_.back().data());
            }
        } else {
            lilv_instance_connect_port(instance_, i, nullptr);
        }
    }
    // The branch above rejects too many audio ports; this one rejects too few, such as a mono
    // plug-in.
    if (audioIn != 2 || audioOut != 2) throw std::runtime_error("not a stereo plug-in");
    lilv_instance_activate(instance_);
}

PluginRun::~PluginRun() {
    if (!instance_) return;
    lilv_instance_deactivate(instance_);
    lilv_instance_free(instance_);
}

void PluginRun::offerCapacity() {
    // An output sequence offers its capacity before every run.
    const LV2_Atom capacity{static_cast<uint32_t>(kAtomBytes - sizeof(LV2_Atom)), chunkType_};
    // The plug-in replaces this header with that of its own output, so the capacity has to be
    // restored each time. It excludes the header itself: 8192 - 8 = 8184 bytes.
    for (auto& buffer : atomOut_) *reinterpret_cast<LV2_Atom*>(buffer.data()) = capacity;
}

// Capacity is offered before the clock starts, so just the plug-in's run is measured. frames must
// not exceed the block size the buffers were made for.
int64_t PluginRun::run(uint32_t frames) {
    offerCapacity();
    const auto start = std::chrono::steady_clock::now();
    lilv_instance_run(instance_, frames);
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count();
}

}  // namespace lv2bench
