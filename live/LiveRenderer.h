#pragma once

#include <atomic>
#include <vector>

#include "client/UnitBuffers.h"
#include "platform/AudioUnitHost.h"

namespace velmora::live {

class FileFeed;

// Renders one audio period through the unit on the audio server's thread. Everything it uses is
// prepared when it is made: a period of any length is rendered in slices of at most the unit's
// maximum frames, so a change of the server's buffer size needs nothing new. It never
// allocates, locks, logs or does I/O.
class LiveRenderer {
  public:
    // `unit` is initialized with `channels` (1 or 2) on both sides and `maxFrames` as its slice
    // limit; with a feed, the feed's file is the input and the input ports are not read.
    LiveRenderer(AudioUnit unit, int channels, unsigned maxFrames, FileFeed* feed = nullptr);
    ~LiveRenderer();
    LiveRenderer(const LiveRenderer&) = delete;
    LiveRenderer& operator=(const LiveRenderer&) = delete;

    int channels() const { return channels_; }

    // One period: `inputs` and `outputs` hold channels() pointers to `frames` samples each
    // (inputs may be null with a feed). A failed render, or a period while paused, is silence.
    void process(const float* const* inputs, float* const* outputs, unsigned frames);

    // For changes the unit must not render through (a new sample rate): after pause() returns
    // true, no period touches the unit until resume(). False when no period came to confirm it
    // within `milliseconds` (the server is not running this client).
    bool pause(int milliseconds);
    void resume();

    long long framesRendered() const { return rendered_.load(std::memory_order_relaxed); }
    long renderFailures() const { return failures_.load(std::memory_order_relaxed); }

  private:
    static OSStatus pullInput(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32 frames,
                              AudioBufferList* io);
    void renderSlice(const float* const* inputs, float* const* outputs, unsigned offset, unsigned frames);

    AudioUnit unit_;
    int channels_;
    unsigned maxFrames_;
    FileFeed* feed_;
    std::vector<float> fed_[2];      // the feed's samples of one slice, per channel
    const float* sliceInputs_[2]{};  // what the pull hands the unit for the slice in progress
    velmora::client::UnitBuffers list_;
    AudioTimeStamp time_{};
    std::atomic<bool> pauseWanted_{false};
    std::atomic<bool> paused_{false};
    std::atomic<long long> rendered_{0};
    std::atomic<long> failures_{0};
};

}  // namespace velmora::live
