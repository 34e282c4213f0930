#pragma once

#include <atomic>
#include <string>
#include <vector>

#include <jack/jack.h>

namespace live_tests {

// The test's own JACK client: two ports that send a known signal and two that take what comes
// back, from the same period on, in its real-time callback (memory set aside beforehand).
class ProbeClient {
  public:
    explicit ProbeClient(const std::string& server);
    ~ProbeClient();
    ProbeClient(const ProbeClient&) = delete;
    ProbeClient& operator=(const ProbeClient&) = delete;

    jack_client_t* client() const { return client_; }
    // Waits up to `seconds` for a port of that full name to exist.
    bool waitForPort(const std::string& name, double seconds = 15) const;
    std::vector<std::string> portsOf(const std::string& clientName) const;
    void connect(const std::string& from, const std::string& to);

    // Sends `planar` (silence after its end) from the next period and takes `frames` frames.
    void exchange(const std::vector<std::vector<float>>& planar, std::size_t frames);
    // Waits for the exchange to end; false when it had not after `seconds`.
    bool waitForExchange(double seconds) const;
    const std::vector<float>& taken(int channel) const { return taken_[channel]; }

    long xruns() const { return xruns_.load(); }
    unsigned bufferSize() const { return jack_get_buffer_size(client_); }

  private:
    static int onProcess(jack_nframes_t frames, void* self);

    jack_client_t* client_ = nullptr;
    jack_port_t* send_[2]{};
    jack_port_t* take_[2]{};
    std::vector<float> sent_[2], taken_[2];
    std::size_t position_ = 0, length_ = 0;
    std::atomic<bool> armed_{false}, done_{false};
    std::atomic<long> xruns_{0};
};

}  // namespace live_tests
