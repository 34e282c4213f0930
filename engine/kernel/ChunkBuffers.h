#pragma once

// Where a chunk's passes leave their signals for the next: two doubles a frame (both channels,
// or one twice), eight for HIGH's bands, room for kChunk frames and the padding to whole quads.
// The chunk that runs the passes keeps it on its stack (StagedKernel.h).
#include "engine/kernel/KernelTypes.h"

namespace velmora::kernel {

struct ChunkBuffers {
    alignas(32) double xs[2 * kChunk];       // dry input
    alignas(32) double xin[2 * kChunk];      // after the input level
    alignas(32) double bands[8 * kChunk];    // HIGH's bands
    alignas(32) double mids[2 * kChunk];     // MID before its gain reduction
    alignas(32) double detect[2 * kChunk];   // detector, then the compressor's gain reduction
    alignas(32) double highOut[2 * kChunk];  // HIGH
};

}  // namespace velmora::kernel
