#pragma once

// Where a chunk's passes leave their signals for the next: two doubles a frame (both channels,
// or one twice), eight for HIGH's bands, room for kChunk frames and the padding to whole quads.
// The arrays are the chunk's own, on its stack (StagedKernel.h); each is an object of its own,
// so the compiler knows that a store to one leaves the others as they were.
namespace velmora::kernel {

struct ChunkBuffers {
    double* xs;       // dry input
    double* xin;      // after the input level
    double* bands;    // HIGH's bands
    double* mids;     // MID before its gain reduction
    double* detect;   // detector, then the compressor's gain reduction
    double* highOut;  // HIGH
};

}  // namespace velmora::kernel
