#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "host/AudioFiles.h"
#include "host/HostUnit.h"

namespace host {

// Renders a file through the unit on a thread of its own at the pace of real time (each
// block waits until it is due), over and over, with nowhere to play to: what an audio
// device's thread would do, so the editor sees the unit running.
class RealTimePlayer {
public:
    RealTimePlayer(const std::string& file, unsigned block);  // throws std::runtime_error
    ~RealTimePlayer();  // stops and joins
    RealTimePlayer(const RealTimePlayer&) = delete;
    RealTimePlayer& operator=(const RealTimePlayer&) = delete;

    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    // Feeds `unit` (initialized, with this file's format) and starts rendering it.
    void start(AudioUnit unit);
    void stop();
    long long framesRendered() const { return rendered_.load(); }

private:
    void run(AudioUnit unit);
    struct Pull;

    std::string file_;
    unsigned block_;
    int channels_ = 0, sampleRate_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<long long> rendered_{0};
    std::unique_ptr<Pull> pull_;
    std::thread thread_;
};

}  // namespace host
