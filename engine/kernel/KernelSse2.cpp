// The block kernel for the x86-64 baseline.
#include "engine/lanes/QuadSse2.h"
#include "engine/kernel/Flush.h"
#include "engine/kernel/StagedKernel.h"

namespace velmora::kernel {

void processBlockSse2(State& s, const Constants& k, const FrameValues& f, const float* inL, const float* inR,
                      float* outL, float* outR, int frames) {
    sse2::processBlock<lanes::Sse2>(s, k, f, inL, inR, outL, outR, frames);
}

// The state must keep the alignment State declares, as flushFour uses aligned loads; the meter's
// averages in power lie past the last quad and stay unchanged.
void flushStateSse2(State& s) { sse2::flushState<lanes::Sse2>(s); }

}  // namespace velmora::kernel
