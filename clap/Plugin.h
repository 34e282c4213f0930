#pragma once

#include <clap/clap.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "clap/EditQueue.h"
#include "client/Bundle.h"
#include "client/HostUnit.h"
#include "client/RenderCalls.h"
#include "wrapper/FactoryPresets.h"
#include "wrapper/ParameterMap.h"

namespace velmora::clap {

class Editor;

// One CLAP plug-in instance, driving one unit of the Audio Unit bundle through its selectors.
// Main-thread calls (parameters' text, state, ports, the editor) and the audio thread's process
// and flush come at once: parameter values are atomics, and the unit takes parameters and state
// from any thread.
class Plugin {
  public:
    // Throws std::runtime_error when the bundle or its unit cannot be opened.
    Plugin(const clap_host_t* host, const std::string& componentPath);
    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    const clap_plugin_t* clapPlugin() const { return &plugin_; }
    static Plugin& of(const clap_plugin_t* plugin) { return *static_cast<Plugin*>(plugin->plugin_data); }

    // What a parameter ID stands for.
    struct Target {
        enum class Kind { None, Unit, Meter, Bypass, Program } kind = Kind::None;
        const velmora::wrapper::PluginParameter* parameter = nullptr;  // Unit and Meter
        size_t slot = 0;                                               // index into values_
    };
    Target target(clap_id id) const;
    size_t parameterCount() const { return programSlot_ + 1; }
    size_t programCount() const { return presets_.size(); }

    // Core, as the host calls it.
    bool init();
    bool activate(double sampleRate, uint32_t maxFrames);
    void deactivate();
    clap_process_status process(const clap_process_t* process);
    const void* extension(const char* id) const;
    void onMainThread() {}

    // Parameters (clap/Params.cpp).
    bool parameterInfo(uint32_t index, clap_param_info_t* info) const;
    bool value(clap_id id, double* out) const;
    bool valueText(clap_id id, double value, char* text, uint32_t capacity) const;
    bool textValue(clap_id id, const char* text, double* out) const;
    void flush(const clap_input_events_t* in, const clap_output_events_t* out);

    // State (clap/State.cpp): the unit's saved state and the bypass switch, as the VST3 stream.
    bool save(const clap_ostream_t* stream) const;
    bool load(const clap_istream_t* stream);

    // Ports.
    uint32_t channels() const { return channels_; }
    bool active() const { return active_; }
    bool selectConfig(clap_id id);
    uint32_t tailFrames() const;
    uint32_t latencyFrames() const;
    bool setRenderMode(clap_plugin_render_mode mode);

    // The host's extensions and whether a call is on its main thread (true when it cannot tell).
    const clap_host_t* host() const { return host_; }
    template <class T>
    const T* hostExtension(const char* id) const {
        return host_->get_extension ? static_cast<const T*>(host_->get_extension(host_, id)) : nullptr;
    }
    bool onMainThreadNow() const { return !threadCheck_ || threadCheck_->is_main_thread(host_); }

    // For the editor, on the main thread: the unit it shows, the parameters it edits, and its
    // edits, which reach the host as parameter events at the next process or flush.
    AudioUnit unit() const { return unit_.unit(); }
    std::vector<AudioUnitParameterID> editableParameters() const;
    void editorEdited(AudioUnitParameterID id, float plain);
    void editorGesture(AudioUnitParameterID id, bool begin);
    Editor* editor() const { return editor_.get(); }
    std::unique_ptr<Editor>& editorSlot() { return editor_; }

  private:
    // Real-time: a value from a parameter event, in effect from now on.
    void applyValue(clap_id id, double value);
    void applyEvents(const clap_input_events_t* in, uint32_t count, uint32_t& next, uint32_t upTo);
    void renderSegment(uint32_t from, uint32_t to);
    void publishOutputs(const clap_output_events_t* out);
    static OSStatus pull(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32 frames,
                         AudioBufferList* io);
    void refreshValuesFromUnit();

    clap_plugin_t plugin_{};
    const clap_host_t* host_;
    const clap_host_thread_check_t* threadCheck_ = nullptr;
    const clap_host_params_t* hostParams_ = nullptr;

    velmora::client::Bundle bundle_;
    velmora::client::HostUnit unit_;
    velmora::client::RenderCalls calls_;  // the unit's render
    velmora::wrapper::ParameterMap map_;
    std::vector<velmora::wrapper::FactoryPreset> presets_;
    // The host's value per parameter: the unit's in its own units, then bypass, then program.
    std::unique_ptr<std::atomic<double>[]> values_;
    size_t bypassSlot_ = 0, programSlot_ = 0;
    std::atomic<bool> bypassed_{false};
    EditQueue edits_;
    std::unique_ptr<Editor> editor_;

    bool active_ = false;
    uint32_t channels_ = 2;
    double sampleRate_ = 44100.0;
    uint32_t maxFrames_ = 1024;
    bool programApplied_ = false;  // audio thread only

    // The block being rendered: the host's buffers and where the segment starts in them.
    float* const* in_ = nullptr;
    uint32_t inChannels_ = 0;
    float* const* out_ = nullptr;
    uint32_t offset_ = 0;
    AudioTimeStamp time_{};
    struct {
        UInt32 count;
        AudioBuffer buffers[2];
    } list_{};
};

}  // namespace velmora::clap
