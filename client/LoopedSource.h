#pragma once

#include <memory>

#include "client/RealTimePlayer.h"

namespace velmora::client {

// A player source read round and round: every fill is whole, a source shorter than the block
// looped within it. Shared by the players that render a file in real time.
class LoopedSource {
  public:
    explicit LoopedSource(std::unique_ptr<PlayerSource> source);  // throws unless mono or stereo with a rate

    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    // Exactly `frames` interleaved frames. Throws std::runtime_error when the source fails or has
    // emptied since it opened.
    void fill(float* interleaved, unsigned frames);

  private:
    std::unique_ptr<PlayerSource> source_;
    int channels_ = 0, sampleRate_ = 0;
};

}  // namespace velmora::client
