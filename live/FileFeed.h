#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <jack/ringbuffer.h>

#include "client/LoopedSource.h"

namespace velmora::live {

// A file played round and round into the audio thread: a thread of its own reads the source
// ahead into a lock-free ring, and the audio thread takes from the ring without waiting. Should
// the reading fall behind, the audio thread gets silence for what is missing and underruns()
// counts it; should the source fail, the feed goes silent and failure() says why.
class FileFeed {
  public:
    // About half a second of the file at its own rate is kept ahead; the ring is filled before
    // the constructor returns, so the first period already has the file's start.
    explicit FileFeed(std::unique_ptr<velmora::client::PlayerSource> source);  // throws std::runtime_error
    ~FileFeed();                                                               // stops and joins the reader
    FileFeed(const FileFeed&) = delete;
    FileFeed& operator=(const FileFeed&) = delete;

    int channels() const { return source_.channels(); }
    int sampleRate() const { return source_.sampleRate(); }

    // On the audio thread: `frames` frames into `channels` (1 or 2) planar buffers. A mono file
    // goes to both of two channels, a stereo one into one channel as the mean of its two.
    void read(float* const* planar, int channels, unsigned frames);

    long underruns() const { return underruns_.load(std::memory_order_relaxed); }
    std::optional<std::string> failure() const;

  private:
    void run();
    void topUp();

    velmora::client::LoopedSource source_;
    jack_ringbuffer_t* ring_ = nullptr;
    std::vector<float> chunk_;  // the reader's block, interleaved
    std::vector<float> taken_;  // the audio thread's block, interleaved
    std::atomic<long> underruns_{0};
    std::string failure_;  // written before failed_ is set
    std::atomic<bool> failed_{false};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace velmora::live
