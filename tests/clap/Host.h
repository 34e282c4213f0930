#pragma once

#include <clap/clap.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

namespace clap_tests {

// Planar audio: one vector per channel.
using Planar = std::vector<std::vector<float>>;

// Parameter events for one process or flush call, in time order as a host delivers them.
class InputEvents {
  public:
    InputEvents();
    void value(uint32_t time, clap_id id, double v);
    const clap_input_events_t* list() const { return &list_; }
    bool empty() const { return events_.empty(); }

  private:
    std::vector<clap_event_param_value_t> events_;
    clap_input_events_t list_{};
};

// What the plug-in sends back: parameter values and gestures, in order.
class OutputEvents {
  public:
    OutputEvents();
    const clap_output_events_t* list() const { return &list_; }
    struct Event {
        uint16_t type;
        clap_id id;
        double value;
    };
    std::vector<Event> events;

  private:
    clap_output_events_t list_{};
};

// The host side of one plug-in: the extensions it offers (thread-check, params, state, gui,
// timer-support, posix-fd-support, latency, tail) record what the plug-in asks of it. The thread
// that made it is the main thread.
class TestHost {
  public:
    TestHost();
    const clap_host_t* host() const { return &host_; }

    std::thread::id mainThread;
    int rescans = 0, flushRequests = 0, dirty = 0;
    // Calls that came on a thread CLAP reserves for the other one.
    int wrongThreadCalls = 0;
    std::vector<std::pair<uint32_t, uint32_t>> resizeRequests;
    std::map<clap_id, uint32_t> timers;  // id: period in ms
    std::vector<int> fds;
    clap_id nextTimer = 1;

    // Runs the host's loop for `turns` turns: the plug-in's descriptors that are readable, then
    // its timers, as a host's event loop calls them.
    void runLoop(const clap_plugin_t* plugin, int turns);

  private:
    clap_host_t host_{};
};

// Velmora.clap loaded as a host loads it: dlopen, clap_entry's init with its path, the plug-in
// factory; deinit and dlclose when destroyed. Throws std::runtime_error when any of it fails.
class Module {
  public:
    explicit Module(const std::string& path);
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    const clap_plugin_factory_t* factory() const { return factory_; }

  private:
    void* handle_ = nullptr;
    const clap_plugin_entry_t* entry_ = nullptr;
    const clap_plugin_factory_t* factory_ = nullptr;
};

// The built Velmora.clap, loaded once for the whole program as a host keeps it.
Module& builtModule();

// One plug-in of the module, initialised, set up and driven as a host does.
class Instance {
  public:
    explicit Instance(Module& module = builtModule());
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    const clap_plugin_t* plugin() const { return plugin_; }
    TestHost& host() { return host_; }
    template <class T>
    const T* extension(const char* id) const {
        return static_cast<const T*>(plugin_->get_extension(plugin_, id));
    }
    const clap_plugin_params_t* params() const { return params_; }

    // Ports configuration, activation and processing on; false when the plug-in refuses any.
    bool start(int channels, double sampleRate, uint32_t maxBlock);
    void stop();
    // One process call over planar buffers (`in` may be the same as `out`).
    clap_process_status process(const std::vector<float*>& in, const std::vector<float*>& out, uint32_t frames,
                                const InputEvents* events = nullptr, OutputEvents* back = nullptr);
    void flush(const InputEvents& events, OutputEvents* back = nullptr);

    std::string state();
    bool restore(const std::string& bytes);

    // A parameter's ID by its name; the value of a text by the plug-in's own parsing; its value now.
    clap_id parameterId(const std::string& name);
    double valueOf(clap_id id, const std::string& text);
    double value(clap_id id);

  private:
    TestHost host_;
    const clap_plugin_t* plugin_ = nullptr;
    const clap_plugin_params_t* params_ = nullptr;
    bool active_ = false, processing_ = false;
    int64_t steady_ = 0;
};

// Renders `input` through `instance` (started) in blocks of `block` frames; `events` go with
// the first block.
Planar render(Instance& instance, const Planar& input, uint32_t block, const InputEvents* events = nullptr);

// A short stereo or mono excerpt of the built-in demo signal at 48 kHz.
Planar demoInput(int channels, double seconds);

bool sameBits(const Planar& a, const Planar& b);

}  // namespace clap_tests
