// The block kernel for any processor, from the compiler's generic vectors: the engine builds and
// runs where no kernel of its own instruction set exists, and tests hold it to the oracle too.
#include "engine/lanes/QuadPortable.h"
#include "engine/kernel/Flush.h"
#include "engine/kernel/StagedKernel.h"

namespace velmora::kernel {

void processBlockPortable(State& s, const Constants& k, const FrameValues& f, const float* inL, const float* inR,
                          float* outL, float* outR, int frames) {
    portable::processBlock<lanes::Portable>(s, k, f, inL, inR, outL, outR, frames);
}

void flushStatePortable(State& s) { portable::flushState<lanes::Portable>(s); }

}  // namespace velmora::kernel
