#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/AudioUnitTypes.h"

namespace velmora::client {

class LoopedSource;

// Where the player's audio comes from: mono or stereo, read in interleaved float blocks on the
// player's thread. Its channel count and rate never change once asked for.
class PlayerSource {
  public:
    virtual ~PlayerSource() = default;
    virtual int channels() const = 0;
    virtual int sampleRate() const = 0;
    // Up to `frames` frames of channels() samples into `interleaved`, never more; 0 at the end.
    // Throws std::runtime_error when the source cannot be read.
    virtual unsigned read(float* interleaved, unsigned frames) = 0;
    // Back to the first frame, for the next time round. Throws std::runtime_error when it cannot.
    virtual void rewind() = 0;
};

// Renders a source through the unit on a thread of its own at the pace of real time (each
// block waits until it is due), over and over, with nowhere to play to: what an audio
// device's thread would do, so the editor sees the unit running. Every block is full: a source
// shorter than a block is looped within it. When the source or the unit fails, the thread
// ends and failure() says why.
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
    // Why playing stopped by itself; nothing while it plays or when stop() ended it.
    std::optional<std::string> failure() const;

  private:
    void run(AudioUnit unit);
    void play(AudioUnit unit);
    struct Pull;

    std::unique_ptr<LoopedSource> source_;
    unsigned block_;
    int channels_ = 0, sampleRate_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<long long> rendered_{0};
    std::string failure_;  // written by the thread before failed_ is set
    std::atomic<bool> failed_{false};
    std::unique_ptr<Pull> pull_;
    std::thread thread_;
};

}  // namespace velmora::client
