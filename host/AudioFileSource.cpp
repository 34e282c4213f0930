#include "host/AudioFileSource.h"

#include <stdexcept>

namespace host {

AudioFileSource::AudioFileSource(const std::string& path) : path_(path), reader_(std::make_unique<AudioReader>(path)) {
    if (channels() < 1 || channels() > 2) throw std::runtime_error(path + ": only mono and stereo files can play");
    if (reader_->frames() <= 0) throw std::runtime_error(path + ": no audio");
}

unsigned AudioFileSource::read(float* interleaved, unsigned frames) {
    return static_cast<unsigned>(reader_->read(interleaved, frames));
}

void AudioFileSource::rewind() { reader_ = std::make_unique<AudioReader>(path_); }

}  // namespace host
