// The C tables a host calls through: each entry finds the plug-in and forwards to it.
#include "clap/Extensions.h"

#include <cstring>
#include <exception>

#include "clap/ParameterIds.h"
#include "clap/Plugin.h"

namespace velmora::clap {

namespace {

Plugin& self(const clap_plugin_t* p) { return Plugin::of(p); }

void copyName(char* field, size_t capacity, const char* text) {
    // strncpy writes no terminator when the text fills its count, so the last byte is set by hand.
    // The capacity must be at least 1.
    std::strncpy(field, text, capacity - 1);
    field[capacity - 1] = '\0';
}

// One main port each way, of the channel count of the configuration chosen, processed in place.
bool portInfo(uint32_t channels, uint32_t index, bool input, clap_audio_port_info_t* info) {
    if (index != 0 || !info) return false;
    *info = clap_audio_port_info_t{};
    // Input and output may both use ID 0, because port IDs need to be unique only within one
    // direction.
    info->id = 0;
    copyName(info->name, sizeof info->name, input ? "Input" : "Output");
    info->flags = CLAP_AUDIO_PORT_IS_MAIN;
    info->channel_count = channels;
    info->port_type = channels == 1 ? CLAP_PORT_MONO : CLAP_PORT_STEREO;
    // Names the ID of the port on the other side, 0 as well, so the host may pass one buffer for
    // both.
    info->in_place_pair = 0;
    return true;
}

// The channel count is read at each call, so a configuration chosen later shows in the next
// answer.
const clap_plugin_audio_ports_t kAudioPorts{
    [](const clap_plugin_t*, bool) -> uint32_t { return 1; },
    [](const clap_plugin_t* p, uint32_t index, bool input, clap_audio_port_info_t* info) {
        return portInfo(self(p).channels(), index, input, info);
    },
};

const clap_plugin_audio_ports_config_t kAudioPortsConfig{
    [](const clap_plugin_t*) -> uint32_t { return 2; },
    [](const clap_plugin_t*, uint32_t index, clap_audio_ports_config_t* config) {
        if (index > 1 || !config) return false;
        const uint32_t channels = index == kMonoConfig ? 1 : 2;
        *config = clap_audio_ports_config_t{};
        // The index doubles as the ID, which holds only while kStereoConfig is 0 and kMonoConfig
        // is 1; selectConfig takes this number back.
        config->id = index;
        copyName(config->name, sizeof config->name, channels == 1 ? "Mono" : "Stereo");
        config->input_port_count = 1;
        config->output_port_count = 1;
        config->has_main_input = true;
        config->main_input_channel_count = channels;
        config->main_input_port_type = channels == 1 ? CLAP_PORT_MONO : CLAP_PORT_STEREO;
        config->has_main_output = true;
        config->main_output_channel_count = channels;
        config->main_output_port_type = config->main_input_port_type;
        return true;
    },
    [](const clap_plugin_t* p, clap_id id) { return self(p).selectConfig(id); },
};

// The count includes bypass and program, so a host's index runs over the unit's parameters first
// and then over those two.
const clap_plugin_params_t kParams{
    [](const clap_plugin_t* p) { return static_cast<uint32_t>(self(p).parameterCount()); },
    [](const clap_plugin_t* p, uint32_t index, clap_param_info_t* info) { return self(p).parameterInfo(index, info); },
    [](const clap_plugin_t* p, clap_id id, double* out) { return self(p).value(id, out); },
    [](const clap_plugin_t* p, clap_id id, double value, char* text, uint32_t capacity) {
        return self(p).valueText(id, value, text, capacity);
    },
    [](const clap_plugin_t* p, clap_id id, const char* text, double* out) { return self(p).textValue(id, text, out); },
    [](const clap_plugin_t* p, const clap_input_events_t* in, const clap_output_events_t* out) {
        self(p).flush(in, out);
    },
};

const clap_plugin_state_t kState{
    [](const clap_plugin_t* p, const clap_ostream_t* stream) { return self(p).save(stream); },
    [](const clap_plugin_t* p, const clap_istream_t* stream) { return self(p).load(stream); },
};

const clap_plugin_latency_t kLatency{[](const clap_plugin_t* p) { return self(p).latencyFrames(); }};

const clap_plugin_tail_t kTail{[](const clap_plugin_t* p) { return self(p).tailFrames(); }};

// The first entry says the plug-in has no hard real-time requirement, so a host may offer offline
// rendering.
const clap_plugin_render_t kRender{
    [](const clap_plugin_t*) { return false; },
    [](const clap_plugin_t* p, clap_plugin_render_mode mode) { return self(p).setRenderMode(mode); },
};

}  // namespace

const void* findExtension(const char* id) {
    if (!id) return nullptr;
    // This array is rebuilt at each call, but the tables it points to are static, so the pointer
    // returned stays valid.
    const struct {
        const char* id;
        const void* table;
    } tables[] = {
        {CLAP_EXT_AUDIO_PORTS, &kAudioPorts}, {CLAP_EXT_AUDIO_PORTS_CONFIG, &kAudioPortsConfig},
        {CLAP_EXT_PARAMS, &kParams},          {CLAP_EXT_STATE, &kState},
        {CLAP_EXT_LATENCY, &kLatency},        {CLAP_EXT_TAIL, &kTail},
        {CLAP_EXT_RENDER, &kRender},
    };
    // Compares the text, since the host's string need not share an address with the constant.
    for (const auto& t : tables)
        if (std::strcmp(id, t.id) == 0) return t.table;
    return findEditorExtension(id);
}

const void* Plugin::extension(const char* id) const { return findExtension(id); }

// Fills a table of captureless lambdas, which convert to plain C function pointers. The plug-in
// travels in plugin_data, where Plugin::of finds it, so the object must stay at the same address
// while the host holds the table.
clap_plugin_t pluginTable(Plugin* plugin) {
    clap_plugin_t t{};
    t.desc = &descriptor();
    t.plugin_data = plugin;
    t.init = [](const clap_plugin_t* p) { return self(p).init(); };
    // Matches the new in the factory. The table p points to lies inside the deleted object, so the
    // host's pointer dies with it.
    t.destroy = [](const clap_plugin_t* p) { delete &self(p); };
    // The minimum block size is ignored; only the maximum sizes the unit.
    t.activate = [](const clap_plugin_t* p, double rate, uint32_t, uint32_t maxFrames) {
        return self(p).activate(rate, maxFrames);
    };
    t.deactivate = [](const clap_plugin_t* p) { self(p).deactivate(); };
    // Refuses to start unless activate has succeeded.
    t.start_processing = [](const clap_plugin_t* p) { return self(p).active(); };
    t.stop_processing = [](const clap_plugin_t*) {};
    // Clears the unit's rendering history and leaves its parameters alone.
    t.reset = [](const clap_plugin_t* p) { AudioUnitReset(self(p).unit(), kAudioUnitScope_Global, 0); };
    t.process = [](const clap_plugin_t* p, const clap_process_t* process) { return self(p).process(process); };
    t.get_extension = [](const clap_plugin_t* p, const char* id) { return self(p).extension(id); };
    t.on_main_thread = [](const clap_plugin_t* p) { self(p).onMainThread(); };
    return t;
}

}  // namespace velmora::clap
