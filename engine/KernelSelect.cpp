/*
 * Picks the block kernel from what the processor reports; blockFor checks support again, so asking
 * for Isa::Avx2 without both features gives the baseline.
 */
#include "engine/KernelSelect.h"

#include <cstdlib>
#include <cstring>

namespace velmora::kernel {

bool avx2Supported() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

Isa bestIsa() {
    const char* forced = std::getenv("VELMORA_KERNEL");
    // Any other value leaves the choice to the processor check.
    if (forced && std::strcmp(forced, "sse2") == 0) return Isa::Sse2;
    return avx2Supported() ? Isa::Avx2 : Isa::Sse2;
}

BlockFn blockFor(Isa isa) {
    if (isa == Isa::Avx2 && avx2Supported()) return processBlockAvx2;
    return processBlockSse2;
}

const char* name(Isa isa) { return isa == Isa::Avx2 ? "avx2" : "sse2"; }

}  // namespace velmora::kernel
