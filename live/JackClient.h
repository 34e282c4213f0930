#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <jack/types.h>

namespace velmora::live {

class LiveRenderer;

// No JACK server answered (none runs under that name, or it refused the client).
struct NoJackServer : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct JackClientOptions {
    std::string name = "velmora";
    std::optional<std::string> server;  // else $JACK_DEFAULT_SERVER, else the default server
    int channels = 2;                   // 1: "in" and "out"; 2: "in_L", "in_R", "out_L", "out_R"
    bool inputs = true;                 // false when a file is the input
};

// A client of a running JACK server (jackd, or PipeWire through its JACK library) with mono or
// stereo ports. It never starts a server. The server's calls arrive on its threads: the period
// goes to the renderer, everything else is recorded in atomics for the main thread, which
// `notify` wakes (it must be async-signal-safe: the server's shutdown may come from any thread).
class JackClient {
  public:
    // Throws NoJackServer with the reason when no server answers.
    JackClient(const JackClientOptions& options, std::function<void()> notify);
    ~JackClient();  // deactivates and closes
    JackClient(const JackClient&) = delete;
    JackClient& operator=(const JackClient&) = delete;

    const std::string& name() const { return name_; }  // as the server granted it
    double sampleRate() const;
    unsigned bufferSize() const;
    std::vector<std::string> inputPorts() const;   // full names
    std::vector<std::string> outputPorts() const;  // full names

    // Starts periods going to `renderer` (which outlives the activation).
    void activate(LiveRenderer& renderer);
    void deactivate();

    // The server's physical capture ports into the inputs and the outputs to its physical
    // playback ports; a mono side goes to (or comes from) the first of them only on input and
    // to the first two on output. Throws when the server has none.
    void connectToSystem();
    // `ports` in order to the inputs (`toInputs`) or from the outputs, the k-th to channel k
    // modulo the channel count. Throws naming a port that does not exist or cannot connect.
    void connectInputsFrom(const std::vector<std::string>& ports);
    void connectOutputsTo(const std::vector<std::string>& ports);

    // What the server has said, for the main thread.
    bool serverGone() const { return gone_.load(std::memory_order_acquire); }
    std::string goneReason() const;
    long xruns() const { return xruns_.load(std::memory_order_relaxed); }
    // The latest rate the server announced (it may differ from the unit's until followed).
    double announcedRate() const { return announcedRate_.load(std::memory_order_acquire); }

  private:
    static int onProcess(std::uint32_t frames, void* self);
    static int onRate(std::uint32_t rate, void* self);
    static int onXrun(void* self);
    static void onShutdown(jack_status_t code, const char* reason, void* self);
    void connect(const std::string& from, const std::string& to);

    jack_client_t* client_ = nullptr;
    std::string name_;
    int channels_ = 2;
    jack_port_t* in_[2]{};
    jack_port_t* out_[2]{};
    LiveRenderer* renderer_ = nullptr;
    bool active_ = false;
    std::function<void()> notify_;
    std::atomic<bool> gone_{false};
    char goneReason_[256]{};  // written before gone_ is set
    std::atomic<long> xruns_{0};
    std::atomic<double> announcedRate_{0};
};

}  // namespace velmora::live
