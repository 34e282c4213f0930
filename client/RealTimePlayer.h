#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "platform/AudioUnitTypes.h"

namespace client {

// Where the player's audio comes from: mono or stereo, read in interleaved float blocks on the
// player's thread.
class PlayerSource {
  public:
    virtual ~PlayerSource() = default;
    virtual int channels() const = 0;
    virtual int sampleRate() const = 0;
    // Up to `frames` frames into `interleaved`; 0 at the end.
    virtual unsigned read(float* interleaved, unsigned frames) = 0;
    // Back to the first frame, for the next time round.
    virtual void rewind() = 0;
};

// Renders a source through the unit on a thread of its own at the pace of real time (each
// block waits until it is due), over and over, with nowhere to play to: what an audio
// device's thread would do, so the editor sees the unit running.
class RealTimePlayer {
  public:
    RealTimePlayer(std::unique_ptr<PlayerSource> source, unsigned block);  // throws std::runtime_error
    ~RealTimePlayer();                                                     // stops and joins
    RealTimePlayer(const RealTimePlayer&) = delete;
    RealTimePlayer& operator=(const RealTimePlayer&) = delete;

    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    // Feeds `unit` (initialized, with the source's format) and starts rendering it.
    void start(AudioUnit unit);
    void stop();
    long long framesRendered() const { return rendered_.load(); }

  private:
    void run(AudioUnit unit);
    struct Pull;

    std::unique_ptr<PlayerSource> source_;
    unsigned block_;
    int channels_ = 0, sampleRate_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<long long> rendered_{0};
    std::unique_ptr<Pull> pull_;
    std::thread thread_;
};

}  // namespace client
