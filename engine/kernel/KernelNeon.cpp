// The block kernel for AArch64: Advanced SIMD is part of every AArch64 processor.
#include "engine/lanes/QuadNeon.h"
#include "engine/kernel/Flush.h"
#include "engine/kernel/StagedKernel.h"

namespace velmora::kernel {

void processBlockNeon(State& s, const Constants& k, const FrameValues& f, const float* inL, const float* inR,
                      float* outL, float* outR, int frames) {
    neon::processBlock<lanes::Neon>(s, k, f, inL, inR, outL, outR, frames);
}

void flushStateNeon(State& s) { neon::flushState<lanes::Neon>(s); }

}  // namespace velmora::kernel
