#pragma once

#include <cstdint>
#include <cstring>

#include "platform/CoreAudioTypes.h"

namespace velmora::wrapper {

// The unit's input pull, answered from the host's own channel buffers from `offset` on. The unit
// reads them where they lie, without a copy: it only ever writes into the output buffers, which
// are the host's too. A channel the host left out reads as silence, in the output's buffer.
[[gnu::noinline]] inline OSStatus pullHostInputWithGaps(float* const* in, uint32_t channels, uint32_t offset,
                                                        UInt32 frames, AudioBufferList* io) {
    for (UInt32 c = 0; c < io->mNumberBuffers && c < 2; ++c) {
        const float* src = in && c < channels ? in[c] : nullptr;
        if (src)
            io->mBuffers[c].mData = const_cast<float*>(src + offset);
        else
            std::memset(io->mBuffers[c].mData, 0, frames * sizeof(float));
    }
    return noErr;
}

// Inline on the render path: the usual pull is a few instructions.
inline OSStatus pullHostInput(float* const* in, uint32_t channels, uint32_t offset, UInt32 frames,
                              AudioBufferList* io) {
    const UInt32 n = io->mNumberBuffers;
    if (!in || n > 2 || n > channels) return pullHostInputWithGaps(in, channels, offset, frames, io);
    for (UInt32 c = 0; c < n; ++c) {
        if (!in[c]) return pullHostInputWithGaps(in, channels, offset, frames, io);
        io->mBuffers[c].mData = in[c] + offset;
    }
    return noErr;
}

}  // namespace velmora::wrapper
