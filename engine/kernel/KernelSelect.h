#pragma once

#include <vector>

#include "engine/kernel/KernelTypes.h"

namespace velmora::kernel {

// Whether this build has the kernel of `isa` and this processor runs it.
bool supported(Isa isa);
// Every kernel this build has that this processor runs, the baseline first.
std::vector<Isa> runnableIsas();
// The kernel every processor of this build's family runs: SSE2 on x86-64, NEON on AArch64,
// the portable one elsewhere.
Isa baselineIsa();
// The fastest kernel this processor runs, unless the environment variable VELMORA_KERNEL names
// another it runs ("sse2", "avx2", "neon", "portable"), to test and compare them on any machine.
Isa bestIsa();
// The kernel of `isa`, or the baseline's when this build or processor lacks it.
BlockFn blockFor(Isa isa);
// The flush of the same kernel.
FlushFn flushFor(Isa isa);
const char* name(Isa isa);

}  // namespace velmora::kernel
