// The block kernel for processors with AVX2 and FMA; built with -mavx2 -mfma and only called
// after a run-time check (KernelSelect.cpp).
#include "engine/lanes/QuadAvx2.h"
#include "engine/kernel/Flush.h"
#include "engine/kernel/StagedKernel.h"

namespace velmora::kernel {

void processBlockAvx2(State& s, const Constants& k, const FrameValues& f, const float* inL, const float* inR,
                      float* outL, float* outR, int frames) {
    avx2::processBlock<lanes::Avx2>(s, k, f, inL, inR, outL, outR, frames);
}

void flushStateAvx2(State& s) { avx2::flushState<lanes::Avx2>(s); }

}  // namespace velmora::kernel
