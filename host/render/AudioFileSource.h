#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "client/RealTimePlayer.h"
#include "host/render/AudioFiles.h"

namespace velmora::host {

// A sound file for the real-time player, read in blocks from the handle opened at the start and
// looped by seeking back on it. Its format stays what it was when opened: a file replaced or
// rewritten since is read through the same handle, and what cannot be read throws. A short
// file is read whole at the start and looped from memory, so a loop of a few frames costs no
// file calls per frame.
class AudioFileSource : public velmora::client::PlayerSource {
  public:
    // Files of up to this many frames are held in memory.
    static constexpr long kHeldFrames = 4096;

    // Throws std::runtime_error unless the file is mono or stereo audio.
    explicit AudioFileSource(const std::string& path);

    int channels() const override { return channels_; }
    int sampleRate() const override { return sampleRate_; }
    unsigned read(float* interleaved, unsigned frames) override;
    void rewind() override;

  private:
    void sayShortfall();

    std::string path_;
    AudioReader reader_;
    int channels_ = 0, sampleRate_ = 0;
    std::vector<float> held_;   // the whole file when it is short, else empty
    std::size_t position_ = 0;  // frames into held_
    bool fromTheTop_ = false;   // rewound, nothing read since
    bool warned_ = false;       // the file's shortfall has been said
};

}  // namespace velmora::host
