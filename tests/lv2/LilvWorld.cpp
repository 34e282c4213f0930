/*
 * Loads the bundle under test into one lilv world and runs its plug-ins the way a host would.
 * World is built on first use and holds the URID features that callers pass on to Hosted. Hosted
 * finds a plug-in by URI and connects each control port once; run() then points the audio ports at
 * the buffers before every call. A failed instantiation leaves no ports mapped, so callers check
 * ok() before touching controls or running.
 */
#include "tests/lv2/LilvWorld.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace lv2test {

std::string bundleUnderTest() {
    // A variable that is set but empty counts as unset.
    const char* moved = std::getenv("VELMORA_TEST_LV2_DIR");
    return moved && *moved ? moved : VELMORA_LV2_DIR;
}

World& World::shared() {
    static World w;
    return w;
}

World::World() : world_(lilv_world_new()) {
    lilv_world_load_specifications(world_);
    // The trailing slash matters: lilv expects a bundle URI to name a directory.
    LilvNode* bundle = lilv_new_file_uri(world_, nullptr, (bundleUnderTest() + "/").c_str());
    lilv_world_load_bundle(world_, bundle);
    lilv_node_free(bundle);
    map_ = {LV2_URID__map, urids_.map()};
    unmap_ = {LV2_URID__unmap, urids_.unmap()};
    // The third slot stays null and ends the list.
    features_[0] = &map_;
    features_[1] = &unmap_;
}

const LilvPlugin* World::plugin(const char* uri) {
    LilvNode* node = lilv_new_uri(world_, uri);
    const LilvPlugin* p = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world_), node);
    lilv_node_free(node);
    return p;
}

Hosted::Hosted(const char* uri, const LV2_Feature* const* features, uint32_t frames) {
    LilvWorld* w = World::shared().world();
    plugin_ = World::shared().plugin(uri);
    if (!plugin_) throw std::runtime_error(std::string("not found: ") + uri);
    const uint32_t n = lilv_plugin_get_num_ports(plugin_);
    // Sized once, before any port is connected: the plug-in keeps pointers into this vector, so
    // resizing it later would leave them dangling.
    controls_.assign(n, 0.0f);
    std::vector<float> defaults(n, 0.0f);
    lilv_plugin_get_port_ranges_float(plugin_, nullptr, nullptr, defaults.data());
    for (auto& v : in_) v.assign(frames, 0.0f);
    for (auto& v : out_) v.assign(frames, 0.0f);
    instance_ = lilv_plugin_instantiate(plugin_, 48000.0, features);
    if (!instance_) return;
    LilvNode* audio = lilv_new_uri(w, LILV_URI_AUDIO_PORT);
    LilvNode* input = lilv_new_uri(w, LILV_URI_INPUT_PORT);
    for (uint32_t i = 0; i < n; ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin_, i);
        symbols_[lilv_node_as_string(lilv_port_get_symbol(plugin_, port))] = i;
        if (lilv_port_is_a(plugin_, port, audio)) {
            (lilv_port_is_a(plugin_, port, input) ? audioIn_ : audioOut_).push_back(i);
        } else {
            // lilv reports NaN for a port without a default, which becomes 0 here.
            controls_[i] = std::isnan(defaults[i]) ? 0.0f : defaults[i];
            lilv_instance_connect_port(instance_, i, &controls_[i]);
        }
    }
    lilv_node_free(audio);
    lilv_node_free(input);
    channels_ = static_cast<unsigned>(audioIn_.size());
    for (unsigned c = 0; c < channels_; ++c) fillSignal(in_[c], static_cast<int>(c));
    lilv_instance_activate(instance_);
}

Hosted::~Hosted() {
    if (!instance_) return;
    lilv_instance_deactivate(instance_);
    lilv_instance_free(instance_);
}

void Hosted::connectInPlace() { inPlace_ = true; }

void Hosted::run(uint32_t offset, uint32_t frames) {
    // Input c is paired with output c. The caller keeps offset + frames within the length given to
    // the constructor.
    for (unsigned c = 0; c < channels_; ++c) {
        lilv_instance_connect_port(instance_, audioIn_[c], in_[c].data() + offset);
        lilv_instance_connect_port(instance_, audioOut_[c], (inPlace_ ? in_[c] : out_[c]).data() + offset);
    }
    lilv_instance_run(instance_, frames);
}

void fillSignal(std::vector<float>& v, int channel) {
    for (size_t i = 0; i < v.size(); ++i) {
        const double t = static_cast<double>(i) / 48000.0;
        // The swell moves between 0.3 and 0.9, first peaking at sample 8000 (t = 1/6 s).
        const double swell = 0.3 + 0.6 * std::sin(2 * M_PI * 1.5 * t) * std::sin(2 * M_PI * 1.5 * t);
        v[i] = static_cast<float>(swell * (0.6 * std::sin(2 * M_PI * (220.0 + 3 * channel) * t) +
                                           0.3 * std::sin(2 * M_PI * 3520.0 * t + channel)));
    }
}

}  // namespace lv2test
