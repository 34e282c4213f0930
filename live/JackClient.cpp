/*
 * Opens a client on a running JACK server, registers its ports and turns the server's callbacks
 * into renderer calls, atomics and a wake-up of the main thread. The constructor sets up ports and
 * callbacks but starts nothing; activate() stores the renderer and then lets periods in.
 * Connections come after that, as JACK connects only ports of active clients. The gone_ flag, set
 * by the shutdown callback, steers activate(), deactivate() and goneReason().
 */
#include "live/JackClient.h"

#include <jack/jack.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

#include "live/LiveRenderer.h"

namespace velmora::live {

namespace {

// JACK's status bits in words, for the message when no client could be opened.
std::string openFailure(jack_status_t status, const std::string& server) {
    // Later tests overwrite earlier ones, so with several bits set the last match is reported:
    // JackServerFailed together with JackShmFailure gives the shared memory text.
    std::string why;
    if (status & JackServerFailed) why = "no JACK server is running";
    if (status & JackServerError) why = "the JACK server refused the client";
    if (status & JackVersionError) why = "the JACK server speaks another protocol version";
    if (status & JackNameNotUnique) why = "the client name is taken";
    if (status & JackShmFailure) why = "no shared memory with the JACK server";
    if (why.empty()) why = "JACK status " + std::to_string(static_cast<int>(status));
    return "cannot reach JACK server \"" + server + "\": " + why +
           " (start jackd, or run under PipeWire with its JACK library)";
}

// A failed libjack call gives no message of its own: stderr stays ours.
void quiet(const char*) {}

}  // namespace

JackClient::JackClient(const JackClientOptions& options, std::function<void()> notify)
    : channels_(options.channels), notify_(std::move(notify)) {
    if (channels_ < 1 || channels_ > 2) throw std::runtime_error("--channels takes 1 or 2");
    // Set before the open, so that its failure prints nothing either. Both handlers apply to the
    // whole process, not just to this client.
    jack_set_error_function(quiet);
    jack_set_info_function(quiet);
    std::string server = options.server.value_or("");
    // The option wins over the environment. With neither set, the choice of server is left to
    // libjack.
    if (server.empty())
        if (const char* env = std::getenv("JACK_DEFAULT_SERVER")) server = env;
    jack_status_t status{};
    // Never start a server: a missing one is the user's to start (or PipeWire's to provide).
    const auto openOptions = static_cast<jack_options_t>(JackNoStartServer | (server.empty() ? 0 : JackServerName));
    // libjack reads the extra name argument only when JackServerName is among the options, so the
    // flag and the argument must come and go together.
    client_ = server.empty() ? jack_client_open(options.name.c_str(), openOptions, &status)
                             : jack_client_open(options.name.c_str(), openOptions, &status, server.c_str());
    if (!client_) throw NoJackServer(openFailure(status, server.empty() ? "default" : server));
    // Without JackUseExactName the server may alter a name already in use, so the granted one is
    // read back.
    name_ = jack_get_client_name(client_);

    const char* stereoIn[2] = {"in_L", "in_R"};
    const char* stereoOut[2] = {"out_L", "out_R"};
    for (int c = 0; c < channels_; ++c) {
        if (options.inputs)
            in_[c] = jack_port_register(client_, channels_ == 1 ? "in" : stereoIn[c], JACK_DEFAULT_AUDIO_TYPE,
                                        JackPortIsInput, 0);
        out_[c] = jack_port_register(client_, channels_ == 1 ? "out" : stereoOut[c], JACK_DEFAULT_AUDIO_TYPE,
                                     JackPortIsOutput, 0);
        // A throwing constructor runs no destructor, so the client is closed here; that also
        // removes the ports registered so far.
        if ((options.inputs && !in_[c]) || !out_[c]) {
            jack_client_close(client_);
            throw std::runtime_error("the JACK server refused the client's ports");
        }
    }
    announcedRate_ = jack_get_sample_rate(client_);
    // JACK accepts callbacks only while a client is inactive, so all are set before activate().
    // renderer_ is still null at this point, which is harmless as no period arrives yet.
    jack_set_process_callback(client_, &JackClient::onProcess, this);
    jack_set_sample_rate_callback(client_, &JackClient::onRate, this);
    jack_set_xrun_callback(client_, &JackClient::onXrun, this);
    jack_on_info_shutdown(client_, &JackClient::onShutdown, this);
}

// The client is closed even after the server went away: libjack leaves releasing the handle to the
// program.
JackClient::~JackClient() {
    deactivate();
    jack_client_close(client_);
}

double JackClient::sampleRate() const { return jack_get_sample_rate(client_); }
unsigned JackClient::bufferSize() const { return jack_get_buffer_size(client_); }

// Empty when a file is the input, because in_ then stays null.
std::vector<std::string> JackClient::inputPorts() const {
    std::vector<std::string> names;
    for (int c = 0; c < channels_; ++c)
        if (in_[c]) names.emplace_back(jack_port_name(in_[c]));
    return names;
}

std::vector<std::string> JackClient::outputPorts() const {
    std::vector<std::string> names;
    for (int c = 0; c < channels_; ++c) names.emplace_back(jack_port_name(out_[c]));
    return names;
}

void JackClient::activate(LiveRenderer& renderer) {
    // Must precede jack_activate(): the first period may reach onProcess() before that call
    // returns.
    renderer_ = &renderer;
    // Even a failed activation may have reached the server: deactivate() asks it either way.
    active_ = true;
    // The wait lasts about 50 times 10 ms, half a second, and ends early once gone_ is set, so
    // that the message can carry the server's reason.
    if (jack_activate(client_) != 0) {
        // A server stopping meanwhile refuses the activation before its notice arrives.
        for (int i = 0; i < 50 && !serverGone(); ++i) usleep(10000);
        throw std::runtime_error(serverGone() ? "the JACK server went away (" + goneReason() + ")"
                                              : std::string("the JACK server would not start the client"));
    }
}

void JackClient::deactivate() {
    // After the server went away there is nothing left to stop, and asking it would wait.
    if (active_ && !serverGone()) jack_deactivate(client_);
    // Makes a second call do nothing, such as the destructor's after an explicit one.
    active_ = false;
}

std::string JackClient::goneReason() const {
    // The acquiring load pairs with the release in onShutdown(); until the flag is seen, the text
    // may be half written.
    if (!serverGone()) return {};
    return goneReason_;
}

int JackClient::onProcess(std::uint32_t frames, void* arg) {
    auto* self = static_cast<JackClient*>(arg);
    const float* inputs[2]{};
    float* outputs[2]{};
    for (int c = 0; c < self->channels_; ++c) {
        // Buffers are fetched anew each period, as JACK does not promise the same address twice.
        // Without input ports the pointers stay null.
        if (self->in_[c]) inputs[c] = static_cast<const float*>(jack_port_get_buffer(self->in_[c], frames));
        outputs[c] = static_cast<float*>(jack_port_get_buffer(self->out_[c], frames));
    }
    self->renderer_->process(inputs, outputs, frames);
    // A nonzero result would make JACK stop calling this client.
    return 0;
}

int JackClient::onRate(std::uint32_t rate, void* arg) {
    auto* self = static_cast<JackClient*>(arg);
    // Stored before the wake-up, so that the main thread finds the new rate when it looks.
    self->announcedRate_.store(rate, std::memory_order_release);
    self->notify_();
    return 0;
}

int JackClient::onXrun(void* arg) {
    static_cast<JackClient*>(arg)->xruns_.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

void JackClient::onShutdown(jack_status_t, const char* reason, void* arg) {
    auto* self = static_cast<JackClient*>(arg);
    // Copies at most 255 characters into the zeroed array of 256, so the last byte stays zero and
    // ends the text.
    std::strncpy(self->goneReason_, reason && *reason ? reason : "no reason given", sizeof self->goneReason_ - 1);
    self->gone_.store(true, std::memory_order_release);
    self->notify_();
}

void JackClient::connect(const std::string& from, const std::string& to) {
    const int result = jack_connect(client_, from.c_str(), to.c_str());
    // EEXIST means the two ports are already connected, which is the wanted outcome.
    if (result != 0 && result != EEXIST) throw std::runtime_error("cannot connect " + from + " to " + to);
}

void JackClient::connectToSystem() {
    // Seen from the graph, a capture port is an output and a playback port an input. The result is
    // null when nothing matches, hence the null tests in the loops below.
    const char** capture =
        jack_get_ports(client_, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsOutput);
    const char** playback =
        jack_get_ports(client_, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsInput);
    std::vector<std::string> from, to;
    for (int i = 0; capture && capture[i] && i < channels_; ++i) from.emplace_back(capture[i]);
    // Up to two even for a mono client: connectOutputsTo() then maps both k = 0 and k = 1 to
    // channel 0, so the one output is heard on both sides.
    for (int i = 0; playback && playback[i] && i < 2; ++i) to.emplace_back(playback[i]);
    jack_free(capture);
    jack_free(playback);
    if (to.empty()) throw std::runtime_error("the JACK server has no playback ports to connect to");
    if (in_[0]) {
        if (from.empty()) throw std::runtime_error("the JACK server has no capture ports to connect from");
        connectInputsFrom(from);
    }
    connectOutputsTo(to);
}

void JackClient::connectInputsFrom(const std::vector<std::string>& ports) {
    if (!ports.empty() && !in_[0]) throw std::runtime_error("a file plays: there are no inputs to connect");
    // With two channels, a third port (k = 2) shares channel 0 with the first. A throw midway
    // leaves the earlier connections in place.
    for (std::size_t k = 0; k < ports.size(); ++k) {
        if (!jack_port_by_name(client_, ports[k].c_str())) throw std::runtime_error("no JACK port " + ports[k]);
        connect(ports[k], jack_port_name(in_[k % static_cast<std::size_t>(channels_)]));
    }
}

void JackClient::connectOutputsTo(const std::vector<std::string>& ports) {
    for (std::size_t k = 0; k < ports.size(); ++k) {
        if (!jack_port_by_name(client_, ports[k].c_str())) throw std::runtime_error("no JACK port " + ports[k]);
        // jack_connect() takes the source first, so the own port leads here and follows in
        // connectInputsFrom().
        connect(jack_port_name(out_[k % static_cast<std::size_t>(channels_)]), ports[k]);
    }
}

}  // namespace velmora::live
