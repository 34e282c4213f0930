/*
 * Turns an instruction set into the block and flush functions to call, from what was compiled in
 * and what the processor reports. Both lookups apply the same support test and fall back to the
 * baseline, so passing one Isa to both gives a matching pair.
 */
#include "engine/kernel/KernelSelect.h"

#include <cstdlib>
#include <cstring>

namespace velmora::kernel {

namespace {

constexpr Isa kAll[] = {Isa::Sse2, Isa::Avx2, Isa::Neon, Isa::Portable};

// The block function each instruction set has in this build, or null where it was not built.
BlockFn builtBlock(Isa isa) {
    switch (isa) {
#if defined(__x86_64__)
    case Isa::Sse2: return processBlockSse2;
    case Isa::Avx2: return processBlockAvx2;
#elif defined(__aarch64__)
    case Isa::Neon: return processBlockNeon;
#endif
    case Isa::Portable: return processBlockPortable;
    default: return nullptr;
    }
}

// Needs a case wherever builtBlock has one: supported() looks only at the blocks, so a gap here
// would hand out a null flush.
FlushFn builtFlush(Isa isa) {
    switch (isa) {
#if defined(__x86_64__)
    case Isa::Sse2: return flushStateSse2;
    case Isa::Avx2: return flushStateAvx2;
#elif defined(__aarch64__)
    case Isa::Neon: return flushStateNeon;
#endif
    case Isa::Portable: return flushStatePortable;
    default: return nullptr;
    }
}

bool avx2Supported() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    // Both are required, since the AVX2 kernel is compiled with -mavx2 and -mfma together.
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
    return false;
#endif
}

}  // namespace

bool supported(Isa isa) { return builtBlock(isa) != nullptr && (isa != Isa::Avx2 || avx2Supported()); }

std::vector<Isa> runnableIsas() {
    std::vector<Isa> all{baselineIsa()};
    for (Isa isa : kAll)
        if (isa != baselineIsa() && supported(isa)) all.push_back(isa);
    return all;
}

Isa baselineIsa() {
#if defined(__x86_64__)
    return Isa::Sse2;
#elif defined(__aarch64__)
    return Isa::Neon;
#else
    return Isa::Portable;
#endif
}

Isa bestIsa() {
    // A name that is unknown or cannot run here is ignored: "avx2" on AArch64 matches but has no
    // block, so NEON is returned.
    if (const char* forced = std::getenv("VELMORA_KERNEL"))
        for (Isa isa : kAll)
            if (std::strcmp(forced, name(isa)) == 0 && supported(isa)) return isa;
    return supported(Isa::Avx2) ? Isa::Avx2 : baselineIsa();
}

BlockFn blockFor(Isa isa) { return builtBlock(supported(isa) ? isa : baselineIsa()); }

FlushFn flushFor(Isa isa) { return builtFlush(supported(isa) ? isa : baselineIsa()); }

const char* name(Isa isa) {
    switch (isa) {
    case Isa::Sse2: return "sse2";
    case Isa::Avx2: return "avx2";
    case Isa::Neon: return "neon";
    case Isa::Portable: return "portable";
    }
    return "?";
}

}  // namespace velmora::kernel
