#pragma once

// How a kernel copy reads the smoothed values: one value for the whole call, or one per frame,
// in registers or, on the baseline, as quads in memory. Part of the staged kernel (StagedKernel.h).
#include "engine/kernel/KernelTypes.h"
#include "engine/kernel/KernelCopy.h"

namespace velmora::kernel::VELMORA_STAGED_NAMESPACE {

template <class I, bool perFrame>
struct Values {
    // On the baseline, values for the whole call come as quads in memory (SpreadValues): SSE2
    // has no broadcast load, and its loops have no registers to keep them in.
    static constexpr bool inMemory = !perFrame && lanes::Traits<I>::valuesInMemory;
    const FrameValues& f;
    int n;
    // The value for frame i; frames past the end (padding) repeat the last one.
    double at(const double* p, int i) const {
        if constexpr (perFrame)
            return p[i < n ? i : n - 1];
        else
            return p[0];
    }
    Pair<I> pair(const double* p, int i) const {
        if constexpr (inMemory)
            return Pair<I>::load(p);
        else
            return Pair<I>(at(p, i));
    }
    // Frames i and i + 1.
    Quad<I> quad(const double* p, int i) const {
        if constexpr (perFrame)
            return Quad<I>::join(pair(p, i), pair(p, i + 1));
        else if constexpr (inMemory)
            return Quad<I>::load(p);
        else
            return Quad<I>(p[0]);
    }
    // Frame i's value in all four lanes.
    Quad<I> all(const double* p, int i) const {
        if constexpr (inMemory)
            return Quad<I>::load(p);
        else
            return Quad<I>(at(p, i));
    }
};

// A call's values as quads in memory, for Values::inMemory.
struct SpreadValues {
    alignas(16) double quads[kSmoothedCount][4];
    FrameValues f;
    explicit SpreadValues(const FrameValues& given) : f(given) {
        for (int j = 0; j < kSmoothedCount; ++j) {
            const double x = *f.values[j];
            quads[j][0] = quads[j][1] = quads[j][2] = quads[j][3] = x;
            f.values[j] = quads[j];
        }
    }
};

struct NoSpread {
    explicit NoSpread(const FrameValues&) {}
};

}  // namespace velmora::kernel::VELMORA_STAGED_NAMESPACE
