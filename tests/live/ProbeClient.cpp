/*
 * Plays a known two-channel signal into JACK and records what arrives in the same periods. The
 * constructor opens and activates the client; exchange fills the buffers and arms the callback,
 * onProcess moves one period at a time, and waitForExchange polls until the last frame is through.
 * Buffers, position and length are plain members shared with the real-time thread, so they change
 * hands only through the atomic flags armed_ and done_.
 */
#include "tests/live/ProbeClient.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace live_tests {

ProbeClient::ProbeClient(const std::string& server) {
    jack_status_t status{};
    // JackNoStartServer makes the open fail when no such server runs, instead of starting one;
    // JackServerName is what makes JACK read the extra name argument.
    client_ = jack_client_open("probe", static_cast<jack_options_t>(JackNoStartServer | JackServerName), &status,
                               server.c_str());
    if (!client_) throw std::runtime_error("the probe cannot reach JACK server " + server);
    const char* sends[2] = {"send_1", "send_2"};
    const char* takes[2] = {"take_1", "take_2"};
    for (int c = 0; c < 2; ++c) {
        send_[c] = jack_port_register(client_, sends[c], JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        take_[c] = jack_port_register(client_, takes[c], JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    }
    // JACK takes callbacks only while the client is inactive, so both are set before
    // jack_activate.
    jack_set_process_callback(client_, &ProbeClient::onProcess, this);
    jack_set_xrun_callback(
        client_, [](void* self) { return ++static_cast<ProbeClient*>(self)->xruns_, 0; }, this);
    if (jack_activate(client_) != 0) throw std::runtime_error("the probe cannot start");
}

ProbeClient::~ProbeClient() { jack_client_close(client_); }

bool ProbeClient::waitForPort(const std::string& name, double seconds) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!jack_port_by_name(client_, name.c_str())) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::vector<std::string> ProbeClient::portsOf(const std::string& clientName) const {
    std::vector<std::string> names;
    // The name becomes part of a regular expression, anchored so that "velmora" does not match
    // "my-velmora:out". JACK returns null when nothing matches, which gives an empty list.
    const char** ports = jack_get_ports(client_, ("^" + clientName + ":").c_str(), nullptr, 0);
    for (int i = 0; ports && ports[i]; ++i) names.emplace_back(ports[i]);
    jack_free(ports);
    std::sort(names.begin(), names.end());
    return names;
}

void ProbeClient::connect(const std::string& from, const std::string& to) {
    // A client's ports exist before it is activated, and JACK connects only active clients.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // EEXIST means that the two ports are connected already, which counts as success.
    for (int result; (result = jack_connect(client_, from.c_str(), to.c_str())) != 0 && result != EEXIST;) {
        if (std::chrono::steady_clock::now() > until) throw std::runtime_error("cannot connect " + from + " to " + to);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void ProbeClient::exchange(const std::vector<std::vector<float>>& planar, std::size_t frames) {
    // One exchange at a time: the period only reads the buffers once armed.
    if (armed_ && !done_) throw std::logic_error("an exchange is still running");
    armed_ = false;
    // Gives a period that began while armed time to end before the vectors are refilled.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (int c = 0; c < 2; ++c) {
        sent_[c].assign(frames, 0.0f);
        // Missing channels stay silent and long ones are cut: one channel of 100 samples with 256
        // frames gives 100 samples and 156 zeros, and a silent second channel.
        if (c < static_cast<int>(planar.size()))
            std::copy_n(planar[c].begin(), std::min(frames, planar[c].size()), sent_[c].begin());
        taken_[c].assign(frames, 0.0f);
    }
    position_ = 0;
    length_ = frames;
    done_ = false;
    // Armed last, so that the callback finds the new buffers, position and length complete.
    armed_ = true;
}

bool ProbeClient::waitForExchange(double seconds) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done_) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

int ProbeClient::onProcess(jack_nframes_t frames, void* arg) {
    auto* self = static_cast<ProbeClient*>(arg);
    for (int c = 0; c < 2; ++c) {
        auto* send = static_cast<float*>(jack_port_get_buffer(self->send_[c], frames));
        const auto* take = static_cast<const float*>(jack_port_get_buffer(self->take_[c], frames));
        // JACK does not clear output buffers, so silence goes in first; it also fills the rest of
        // the last period.
        std::fill_n(send, frames, 0.0f);
        if (!self->armed_ || self->done_) continue;
        // With 1000 frames and periods of 256 the counts are 256, 256, 256 and 232.
        const std::size_t count = std::min<std::size_t>(frames, self->length_ - self->position_);
        std::copy_n(self->sent_[c].begin() + static_cast<std::ptrdiff_t>(self->position_), count, send);
        std::copy_n(take, count, self->taken_[c].begin() + static_cast<std::ptrdiff_t>(self->position_));
    }
    // The position moves once per period, after both channels have used it as their offset. An
    // exchange of 0 frames is done in its first period.
    if (self->armed_ && !self->done_) {
        self->position_ += std::min<std::size_t>(frames, self->length_ - self->position_);
        if (self->position_ == self->length_) self->done_ = true;
    }
    return 0;
}

}  // namespace live_tests
