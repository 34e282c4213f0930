#pragma once

// The frames of a chunk past its last whole quad. Part of the staged kernel (StagedKernel.h).
#include "engine/kernel/KernelCopy.h"

namespace velmora::kernel::VELMORA_STAGED_NAMESPACE {

// Copies the one to three samples of a chunk's last, partial quad: without a loop, which the
// compiler would turn into a call to memcpy that costs more than the copy.
[[gnu::always_inline]] inline void copyTail(const float* from, float* to, int count) {
    to[0] = from[0];
    if (count > 1) to[1] = from[1];
    if (count > 2) to[2] = from[2];
}

}  // namespace velmora::kernel::VELMORA_STAGED_NAMESPACE
