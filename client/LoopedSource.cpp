#include "client/LoopedSource.h"

#include <stdexcept>

namespace velmora::client {

LoopedSource::LoopedSource(std::unique_ptr<PlayerSource> source) : source_(std::move(source)) {
    channels_ = source_->channels();
    sampleRate_ = source_->sampleRate();
    // The players have room for two channels.
    if (channels_ < 1 || channels_ > 2) throw std::runtime_error("only mono and stereo sources can play");
    if (sampleRate_ <= 0) throw std::runtime_error("a source to play needs a sample rate");
}

void LoopedSource::fill(float* interleaved, unsigned frames) {
    const auto width = static_cast<std::size_t>(channels_);
    unsigned filled = 0;
    bool fromTheTop = false;
    while (filled < frames) {
        const unsigned wanted = frames - filled;
        const unsigned got = source_->read(interleaved + filled * width, wanted);
        if (got > wanted) throw std::runtime_error("the source gave more frames than asked for");
        if (got > 0) {
            filled += got;
            fromTheTop = false;
            continue;
        }
        // Nothing right after going back to the start: the source has emptied since it opened.
        if (fromTheTop) throw std::runtime_error("the source has nothing left to play");
        source_->rewind();
        fromTheTop = true;
    }
}

}  // namespace velmora::client
