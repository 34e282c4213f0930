/*
 * Feeds a sound file to the player in interleaved blocks through an AudioReader, refusing
 * unplayable files at construction and reporting a shortfall once on stderr.
 */
#include "host/AudioFileSource.h"

#include <cstdio>
#include <stdexcept>

namespace host {

AudioFileSource::AudioFileSource(const std::string& path) : path_(path), reader_(std::make_unique<AudioReader>(path)) {
    if (channels() < 1 || channels() > 2) throw std::runtime_error(path + ": only mono and stereo files can play");
    if (reader_->frames() <= 0) throw std::runtime_error(path + ": no audio");
}

unsigned AudioFileSource::read(float* interleaved, unsigned frames) {
    const auto got = static_cast<unsigned>(reader_->read(interleaved, frames));
    // The loop plays on with what there is; the user hears of the missing part once.
    if (got < frames && !warned_) {
        if (const std::string fault = reader_->shortfall(); !fault.empty()) {
            std::fprintf(stderr, "velmora: %s: %s; playing what is there\n", path_.c_str(), fault.c_str());
            warned_ = true;
        }
    }
    return got;
}

// The new reader is opened before the old one goes, so a throw leaves the old one in place. The
// warning flag survives, so later loops stay quiet.
void AudioFileSource::rewind() { reader_ = std::make_unique<AudioReader>(path_); }

}  // namespace host
