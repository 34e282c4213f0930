/*
 * Loads the plug-in's shared object and plays the host's side of CLAP for the tests. A Module
 * opens the library and yields its factory; an Instance creates one plug-in from it with a
 * TestHost of its own and wraps activation, processing, flushes and state. Calls back from the
 * plug-in pass through the static tables to that TestHost, which records requests, timers,
 * descriptors and calls on the wrong thread for the tests to check. Nothing runs by itself: timers
 * and descriptors are served only inside runLoop.
 */
#include "tests/clap/Host.h"

#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "client/DemoSignal.h"

namespace clap_tests {

namespace {

// Works because the TestHost constructor stores its own address in host_data, so a TestHost must
// stay where it was built.
TestHost& hostOf(const clap_host_t* h) { return *static_cast<TestHost*>(h->host_data); }

// Counts a call from another thread instead of failing at once; the tests compare the counter with
// zero at the end.
void onMain(const clap_host_t* h) {
    TestHost& t = hostOf(h);
    if (std::this_thread::get_id() != t.mainThread) ++t.wrongThreadCalls;
}

// The main thread is the one that built the TestHost, and any other thread passes as the audio
// thread.
const clap_host_thread_check_t kThreadCheck{
    [](const clap_host_t* h) { return std::this_thread::get_id() == hostOf(h).mainThread; },
    [](const clap_host_t* h) { return std::this_thread::get_id() != hostOf(h).mainThread; },
};

// Rescan and clear must come from the main thread. The flush request is only counted, with no
// thread check, as CLAP lets it come from other threads.
const clap_host_params_t kParams{
    [](const clap_host_t* h, clap_param_rescan_flags) {
        onMain(h);
        ++hostOf(h).rescans;
    },
    [](const clap_host_t* h, clap_id, clap_param_clear_flags) { onMain(h); },
    [](const clap_host_t* h) { ++hostOf(h).flushRequests; },
};

const clap_host_state_t kState{[](const clap_host_t* h) {
    onMain(h);
    ++hostOf(h).dirty;
}};

// A resize request is recorded and accepted, but no window is resized here. Requests to show or
// hide the editor are declined.
const clap_host_gui_t kGui{
    [](const clap_host_t* h) { onMain(h); },
    [](const clap_host_t* h, uint32_t width, uint32_t height) {
        onMain(h);
        hostOf(h).resizeRequests.emplace_back(width, height);
        return true;
    },
    [](const clap_host_t*) { return false; },
    [](const clap_host_t*) { return false; },
    [](const clap_host_t*, bool) {},
};

const clap_host_timer_support_t kTimers{
    [](const clap_host_t* h, uint32_t period, clap_id* id) {
        onMain(h);
        TestHost& t = hostOf(h);
        *id = t.nextTimer++;
        // Ids count up and aren't reused, so an old id can't reach a newer timer. The period is
        // kept but runLoop doesn't wait for it.
        t.timers[*id] = period;
        return true;
    },
    [](const clap_host_t* h, clap_id id) {
        onMain(h);
        // False for an id that isn't registered, for instance on a second unregister.
        return hostOf(h).timers.erase(id) == 1;
    },
};

// The flags are ignored: runLoop polls each descriptor for reading, and a change of flags is
// accepted without effect.
const clap_host_posix_fd_support_t kFds{
    [](const clap_host_t* h, int fd, clap_posix_fd_flags_t) {
        onMain(h);
        hostOf(h).fds.push_back(fd);
        return true;
    },
    [](const clap_host_t* h, int, clap_posix_fd_flags_t) {
        onMain(h);
        return true;
    },
    [](const clap_host_t* h, int fd) {
        onMain(h);
        auto& fds = hostOf(h).fds;
        // Removes one entry, so a descriptor registered twice needs two calls.
        const auto it = std::find(fds.begin(), fds.end(), fd);
        if (it == fds.end()) return false;
        fds.erase(it);
        return true;
    },
};

const clap_host_latency_t kLatency{[](const clap_host_t* h) { onMain(h); }};
const clap_host_tail_t kTail{[](const clap_host_t*) {}};

const void* hostExtension(const clap_host_t*, const char* id) {
    const struct {
        const char* id;
        const void* table;
    } tables[] = {
        {CLAP_EXT_THREAD_CHECK, &kThreadCheck},
        {CLAP_EXT_PARAMS, &kParams},
        {CLAP_EXT_STATE, &kState},
        {CLAP_EXT_GUI, &kGui},
        {CLAP_EXT_TIMER_SUPPORT, &kTimers},
        {CLAP_EXT_POSIX_FD_SUPPORT, &kFds},
        {CLAP_EXT_LATENCY, &kLatency},
        {CLAP_EXT_TAIL, &kTail},
    };
    // Compared by content, not by address, since the plug-in's library may hold its own copy of
    // each id string. An id not in the table gives null, which tells the plug-in that the host
    // lacks the extension.
    for (const auto& t : tables)
        if (std::strcmp(id, t.id) == 0) return t.table;
    return nullptr;
}

}  // namespace

InputEvents::InputEvents() {
    // The callbacks find their events through this address, so the list is good only while this
    // object lives and stays in place.
    list_.ctx = this;
    list_.size = [](const clap_input_events_t* l) {
        return static_cast<uint32_t>(static_cast<const InputEvents*>(l->ctx)->events_.size());
    };
    list_.get = [](const clap_input_events_t* l, uint32_t index) -> const clap_event_header_t* {
        const auto& events = static_cast<const InputEvents*>(l->ctx)->events_;
        // The pointer leads into the vector and holds only until the next value() call, which may
        // move the storage.
        return index < events.size() ? &events[index].header : nullptr;
    };
}

void InputEvents::value(uint32_t time, clap_id id, double v) {
    clap_event_param_value_t e{};
    e.header = {sizeof e, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
    e.param_id = id;
    // In CLAP, -1 for note, port, channel and key means the event applies to the parameter as a
    // whole and not to one voice.
    e.note_id = -1;
    e.port_index = -1;
    e.channel = -1;
    e.key = -1;
    e.value = v;
    // After every event of the same time or earlier: a host's list is in time order.
    const auto at = std::upper_bound(events_.begin(), events_.end(), time,
                                     [](uint32_t t, const clap_event_param_value_t& x) { return t < x.header.time; });
    // Added at 17, 3 and 100, the events end up as 3, 17, 100; two at the same time keep the order
    // of the calls.
    events_.insert(at, e);
}

OutputEvents::OutputEvents() {
    list_.ctx = this;
    // Copies the needed fields out, as the plug-in's event need not outlive the call. Events
    // outside the core space are refused; other core types are accepted but not stored.
    list_.try_push = [](const clap_output_events_t* l, const clap_event_header_t* e) {
        auto* self = static_cast<OutputEvents*>(l->ctx);
        if (e->space_id != CLAP_CORE_EVENT_SPACE_ID) return false;
        if (e->type == CLAP_EVENT_PARAM_VALUE) {
            // The cast is valid because the header is the event's first member and the type has
            // just been checked.
            const auto* v = reinterpret_cast<const clap_event_param_value_t*>(e);
            self->events.push_back({e->type, v->param_id, v->value});
        } else if (e->type == CLAP_EVENT_PARAM_GESTURE_BEGIN || e->type == CLAP_EVENT_PARAM_GESTURE_END) {
            self->events.push_back({e->type, reinterpret_cast<const clap_event_param_gesture_t*>(e)->param_id, 0});
        }
        return true;
    };
}

TestHost::TestHost() : mainThread(std::this_thread::get_id()) {
    host_.clap_version = CLAP_VERSION;
    host_.host_data = this;
    host_.name = "velmora clap tests";
    host_.vendor = "Zambro";
    host_.url = "";
    host_.version = "1";
    host_.get_extension = &hostExtension;
    // Restart, process and callback requests are ignored, so a plug-in's on_main_thread is not
    // called from here.
    host_.request_restart = [](const clap_host_t*) {};
    host_.request_process = [](const clap_host_t*) {};
    host_.request_callback = [](const clap_host_t*) {};
}

// One turn waits up to 16 ms for a descriptor, serves those that are ready, then fires each timer
// once whatever its period. Twenty turns thus wait about a third of a second at most.
void TestHost::runLoop(const clap_plugin_t* plugin, int turns) {
    auto* timer =
        static_cast<const clap_plugin_timer_support_t*>(plugin->get_extension(plugin, CLAP_EXT_TIMER_SUPPORT));
    auto* fd =
        static_cast<const clap_plugin_posix_fd_support_t*>(plugin->get_extension(plugin, CLAP_EXT_POSIX_FD_SUPPORT));
    for (int turn = 0; turn < turns; ++turn) {
        // Built afresh each turn, as callbacks may register or drop descriptors. With none
        // registered the poll is skipped and the turn doesn't wait.
        std::vector<pollfd> watched;
        for (int f : fds) watched.push_back({f, POLLIN, 0});
        if (!watched.empty() && ::poll(watched.data(), watched.size(), 16) > 0)
            for (const pollfd& p : watched)
                if (p.revents && fd) fd->on_fd(plugin, p.fd, CLAP_POSIX_FD_READ);
        // Iterates over a copy, because a callback may unregister its timer, and erasing from the
        // map being walked would break the loop.
        if (timer)
            for (const auto& [id, period] : std::map<clap_id, uint32_t>(timers)) timer->on_timer(plugin, id);
    }
}

Module::Module(const std::string& path) {
    // RTLD_NOW makes unresolved symbols fail here and not in the middle of a test; RTLD_LOCAL
    // keeps the plug-in's symbols from being used by libraries loaded later.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) throw std::runtime_error(std::string("dlopen: ") + dlerror());
    entry_ = static_cast<const clap_plugin_entry_t*>(dlsym(handle_, "clap_entry"));
    // CLAP requires init to succeed before the factory may be asked for.
    if (!entry_ || !entry_->init(path.c_str())) throw std::runtime_error("clap_entry missing or its init failed");
    factory_ = static_cast<const clap_plugin_factory_t*>(entry_->get_factory(CLAP_PLUGIN_FACTORY_ID));
    if (!factory_) throw std::runtime_error("no plug-in factory");
}

Module::~Module() {
    // Before dlclose, since deinit is code inside the library.
    if (entry_) entry_->deinit();
    if (handle_) dlclose(handle_);
}

Module& builtModule() {
    // Loaded at the first call, then shared by later callers until the program ends.
    static Module module(VELMORA_CLAP_FILE);
    return module;
}

Instance::Instance(Module& module) {
    // Takes the first plug-in that the factory lists.
    const clap_plugin_descriptor_t* d = module.factory()->get_plugin_descriptor(module.factory(), 0);
    if (!d) throw std::runtime_error("no descriptor");
    plugin_ = module.factory()->create_plugin(module.factory(), host_.host(), d->id);
    if (!plugin_ || !plugin_->init(plugin_)) throw std::runtime_error("the plug-in could not be created");
    // Asked for only after init, when CLAP allows extensions to be queried.
    params_ = extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
}

Instance::~Instance() {
    // A plug-in has to be inactive before it is destroyed.
    stop();
    if (plugin_) plugin_->destroy(plugin_);
}

bool Instance::start(int channels, double sampleRate, uint32_t maxBlock) {
    auto* config = extension<clap_plugin_audio_ports_config_t>(CLAP_EXT_AUDIO_PORTS_CONFIG);
    // The port layout can be chosen only while the plug-in is inactive, so this comes before
    // activate. Without a matching layout the default stays in use and start goes on.
    for (uint32_t i = 0; config && i < config->count(plugin_); ++i) {
        clap_audio_ports_config_t c{};
        if (config->get(plugin_, i, &c) && c.main_output_channel_count == static_cast<uint32_t>(channels)) {
            if (!config->select(plugin_, c.id)) return false;
            break;
        }
    }
    if (!plugin_->activate(plugin_, sampleRate, 1, maxBlock)) return false;
    // Set before start_processing, so that stop() still deactivates the plug-in if that call
    // fails.
    active_ = true;
    processing_ = plugin_->start_processing(plugin_);
    return processing_;
}

// Undoes start in reverse order. The flags make it harmless when nothing was started or when it is
// called twice.
void Instance::stop() {
    if (processing_) plugin_->stop_processing(plugin_);
    if (active_) plugin_->deactivate(plugin_);
    processing_ = active_ = false;
}

clap_process_status Instance::process(const std::vector<float*>& in, const std::vector<float*>& out, uint32_t frames,
                                      const InputEvents* events, OutputEvents* back) {
    static const InputEvents none;
    // What nobody reads, dropped without storing: a render thread of the tests allocates nothing.
    static const clap_output_events_t discard{
        nullptr, [](const clap_output_events_t*, const clap_event_header_t*) { return true; }};
    // One port each way with a pointer per channel; the buffers remain the caller's and must hold
    // at least the given number of frames.
    clap_audio_buffer_t inputs{const_cast<float**>(in.data()), nullptr, static_cast<uint32_t>(in.size()), 0, 0};
    clap_audio_buffer_t outputs{const_cast<float**>(out.data()), nullptr, static_cast<uint32_t>(out.size()), 0, 0};
    clap_process_t p{};
    p.steady_time = steady_;
    p.frames_count = frames;
    p.audio_inputs = &inputs;
    p.audio_outputs = &outputs;
    p.audio_inputs_count = 1;
    p.audio_outputs_count = 1;
    p.in_events = (events ? events : &none)->list();
    p.out_events = back ? back->list() : &discard;
    // Running frame count, so three blocks of 512 are stamped 0, 512 and 1024.
    steady_ += frames;
    return plugin_->process(plugin_, &p);
}

void Instance::flush(const InputEvents& events, OutputEvents* back) {
    // Gives the plug-in a valid list to push to when the caller wants nothing back.
    OutputEvents ignored;
    params_->flush(plugin_, events.list(), (back ? back : &ignored)->list());
}

std::string Instance::state() {
    auto* state = extension<clap_plugin_state_t>(CLAP_EXT_STATE);
    std::string bytes;
    clap_ostream_t out{&bytes, [](const clap_ostream_t* s, const void* buffer, uint64_t size) -> int64_t {
                           // Takes whatever it is given in full, so the plug-in never sees a short
                           // write.
                           static_cast<std::string*>(s->ctx)->append(static_cast<const char*>(buffer), size);
                           return static_cast<int64_t>(size);
                       }};
    // An empty string means that saving failed or isn't supported, which is why the tests check
    // for it.
    if (!state || !state->save(plugin_, &out)) return {};
    return bytes;
}

bool Instance::restore(const std::string& bytes) {
    auto* state = extension<clap_plugin_state_t>(CLAP_EXT_STATE);
    struct Reader {
        const std::string& bytes;
        size_t at = 0;
    } reader{bytes};
    // Short reads, as a host's file stream may give them.
    clap_istream_t in{&reader, [](const clap_istream_t* s, void* buffer, uint64_t size) -> int64_t {
                          auto* r = static_cast<Reader*>(s->ctx);
                          // At most 7 bytes per call: a state of 20 bytes is read as 7, 7, 6 and
                          // then 0, which marks the end. A plug-in that expects one read to fill
                          // its buffer fails here.
                          const size_t n = std::min<size_t>({size, r->bytes.size() - r->at, 7});
                          std::memcpy(buffer, r->bytes.data() + r->at, n);
                          r->at += n;
                          return static_cast<int64_t>(n);
                      }};
    return state && state->load(plugin_, &in);
}

// Searches by name, since an id need not equal the parameter's index. An unknown name throws, so a
// misspelt test stops at once.
clap_id Instance::parameterId(const std::string& name) {
    for (uint32_t i = 0; i < params_->count(plugin_); ++i) {
        clap_param_info_t info{};
        if (params_->get_info(plugin_, i, &info) && name == info.name) return info.id;
    }
    throw std::runtime_error("no parameter " + name);
}

// Lets the plug-in parse its own display text, so tests can write values as a user would see them.
double Instance::valueOf(clap_id id, const std::string& text) {
    double v = 0;
    if (!params_->text_to_value(plugin_, id, text.c_str(), &v)) throw std::runtime_error("refused text " + text);
    return v;
}

double Instance::value(clap_id id) {
    double v = 0;
    if (!params_->get_value(plugin_, id, &v)) throw std::runtime_error("no value for " + std::to_string(id));
    return v;
}

// Renders the input in blocks; the last may be shorter, so 1000 frames at 512 become 512 and 488.
// The events go with the first block only, so their times must lie inside it. The input needs at
// least one channel.
Planar render(Instance& instance, const Planar& input, uint32_t block, const InputEvents* events) {
    Planar out(input.size(), std::vector<float>(input[0].size()));
    std::vector<float*> in(input.size()), o(input.size());
    for (size_t at = 0; at < input[0].size(); at += block) {
        const auto frames = static_cast<uint32_t>(std::min<size_t>(block, input[0].size() - at));
        for (size_t c = 0; c < input.size(); ++c) {
            in[c] = const_cast<float*>(input[c].data()) + at;
            o[c] = out[c].data() + at;
        }
        instance.process(in, o, frames, at == 0 ? events : nullptr);
    }
    return out;
}

Planar demoInput(int channels, double seconds) {
    const velmora::client::DemoSignal s = velmora::client::makeDemoSignal(48000.0, seconds);
    Planar p{s.left};
    // With one channel the left signal stands alone.
    if (channels == 2) p.push_back(s.right);
    return p;
}

// Compares bits and not values: 0.0 and -0.0 differ, while equal NaN patterns match. Sizes are
// checked before memcmp so that it can't read past the shorter channel.
bool sameBits(const Planar& a, const Planar& b) {
    if (a.size() != b.size()) return false;
    for (size_t c = 0; c < a.size(); ++c)
        if (a[c].size() != b[c].size() || std::memcmp(a[c].data(), b[c].data(), a[c].size() * sizeof(float)) != 0)
            return false;
    return true;
}

}  // namespace clap_tests
