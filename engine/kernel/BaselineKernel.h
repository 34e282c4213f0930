#pragma once

// The staged kernel on the lanes every processor of this build's family has (SSE2 on x86-64,
// NEON on AArch64, the portable ones elsewhere): for running its per-frame steps one sample at
// a time (DSP::high, DSP::mid) and for tests. Compiled with no extra instruction set flags.
#if defined(__x86_64__)
#include "engine/lanes/QuadSse2.h"
namespace velmora::lanes {
using Baseline = Sse2;
}
#elif defined(__aarch64__)
#include "engine/lanes/QuadNeon.h"
namespace velmora::lanes {
using Baseline = Neon;
}
#else
#include "engine/lanes/QuadPortable.h"
namespace velmora::lanes {
using Baseline = Portable;
}
#endif

#include "engine/kernel/StagedKernel.h"

namespace velmora::kernel {
namespace baseline = VELMORA_STAGED_NAMESPACE;
}
