/*
 * Delivers a file's frames either from memory or straight from the reader, a choice the
 * constructor makes once. An empty held_ is what marks streaming, so read() and rewind() both test
 * it before anything else. The caller loops by calling rewind() after the frames run out.
 */
#include "host/render/AudioFileSource.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace velmora::host {

AudioFileSource::AudioFileSource(const std::string& path)
    : path_(path), reader_(path), channels_(reader_.channels()), sampleRate_(reader_.sampleRate()) {
    if (channels_ < 1 || channels_ > 2) throw std::runtime_error(path + ": only mono and stereo files can play");
    if (reader_.frames() <= kHeldFrames) {
        held_.resize(static_cast<std::size_t>(reader_.frames() * channels_));
        const sf_count_t got = reader_.read(held_.data(), reader_.frames());
        // This also keeps held_ from ending up empty, which read() would take for streaming.
        if (got <= 0) throw std::runtime_error(path + ": holds no audio");
        // Trimmed to what was really read: a header promising 1000 frames over 600 real ones would
        // otherwise play 400 frames of silence.
        held_.resize(static_cast<std::size_t>(got * channels_));
        if (got < reader_.frames()) sayShortfall();
    }
}

unsigned AudioFileSource::read(float* interleaved, unsigned frames) {
    if (held_.empty()) {
        const auto got = static_cast<unsigned>(reader_.read(interleaved, frames));
        if (got < frames) sayShortfall();
        // Emptied, or no longer readable from its start, since it was opened.
        if (got == 0 && fromTheTop_ && frames > 0) {
            const std::string why = reader_.shortfall();
            throw std::runtime_error(path_ + ": has nothing left to play" + (why.empty() ? "" : " (" + why + ")"));
        }
        fromTheTop_ = false;
        return got;
    }
    const auto width = static_cast<std::size_t>(channels_);
    // With 1000 frames held and position_ at 900, a request for 256 copies 100, and the next one
    // returns 0 until rewind().
    const std::size_t count = std::min<std::size_t>(frames, held_.size() / width - position_);
    std::copy_n(held_.begin() + static_cast<std::ptrdiff_t>(position_ * width), count * width, interleaved);
    position_ += count;
    return static_cast<unsigned>(count);
}

// A file that ends before what its header promises plays on with what there is; the user hears
// of the missing part once.
void AudioFileSource::sayShortfall() {
    // The reader forgets its shortfall on rewind, while warned_ stays set, so a looped file does
    // not repeat the message on each pass.
    if (warned_) return;
    if (const std::string fault = reader_.shortfall(); !fault.empty()) {
        std::fprintf(stderr, "velmora: %s: %s; playing what is there\n", path_.c_str(), fault.c_str());
        warned_ = true;
    }
}

void AudioFileSource::rewind() {
    if (held_.empty()) {
        reader_.rewind();
        fromTheTop_ = true;
    } else
        position_ = 0;
}

}  // namespace velmora::host
