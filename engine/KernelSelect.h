#pragma once

#include "engine/KernelTypes.h"

namespace velmora::kernel {

// Whether this processor runs the AVX2 + FMA kernel.
bool avx2Supported();
// The fastest kernel this processor runs, unless the environment variable VELMORA_KERNEL is
// "sse2", which forces the x86-64 baseline (to test and compare it on any machine).
Isa bestIsa();
// The kernel of `isa`, or the baseline's when the processor cannot run it.
BlockFn blockFor(Isa isa);
const char* name(Isa isa);

}  // namespace velmora::kernel
