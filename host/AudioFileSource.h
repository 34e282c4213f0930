#pragma once

#include <memory>
#include <string>

#include "client/RealTimePlayer.h"
#include "host/AudioFiles.h"

namespace host {

// A sound file for the real-time player, read in blocks and opened again at its end.
class AudioFileSource : public client::PlayerSource {
  public:
    // Throws std::runtime_error unless the file is mono or stereo audio.
    explicit AudioFileSource(const std::string& path);

    int channels() const override { return reader_->channels(); }
    int sampleRate() const override { return reader_->sampleRate(); }
    unsigned read(float* interleaved, unsigned frames) override;
    void rewind() override;

  private:
    std::string path_;
    std::unique_ptr<AudioReader> reader_;
    bool warned_ = false;
};

}  // namespace host
