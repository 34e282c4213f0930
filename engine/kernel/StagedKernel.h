#pragma once

// The HIGH and MID processors, mix and meter for a block, one copy per instruction set (I is
// lanes::Sse2, Avx2, Neon or Portable; include the matching Quad header first, and see
// lanes::Traits for what each copy chooses by). Each copy lives in the
// namespace its lanes header names, so no function compiled for one instruction set can stand
// in for another's at link time (KernelSymbols.cmake checks the objects).
//
// Per frame only the recurrences must run in order: the linear filters, the band reduction
// fractions, the compressor's gain and the meter. The rest - input conversion, the detector's
// logarithm, the soft limiter, the exponential, the mix, the float conversion - needs nothing
// from the previous frame. A chunk of frames goes through passes: the input, the filters, the
// reduction recurrences with the work that fills their waits (the detector level two frames
// per quad, the soft limiter), then the gain, mix, meter and output, two frames per quad.
// With thirty-two registers and sums that overwrite their addend (Traits::separatePasses,
// AArch64) the passes are smaller, so that each loop's values stay in registers: HIGH's split
// and MID's filters each in a loop, the level with the compressor, and each quad of bands'
// fractions with its part of the limiter.
//
// Each value follows the scalar definition; where they differ (fused multiply-adds where FMA
// exists, the logarithm and exponential of QuadMath.h, the rearrangements noted below) the
// results differ by rounding, far inside the oracle test's bounds.
//
// Where FMA exists (mulAdd and negMulAdd), products and sums are fused, one rounding instead of
// two; the baseline rounds each as the scalar definition does.
//
// The steps of one frame are in Filters.h, Saturation.h and Compressor.h, the passes over a
// chunk in Passes.h and, for the copy whose passes are smaller, in PassesNeon.h.
#include <type_traits>

#include "engine/kernel/ChunkBuffers.h"
#include "engine/kernel/KernelTypes.h"
#include "engine/kernel/Passes.h"
#include "engine/kernel/PassesNeon.h"
#include "engine/kernel/ValueAccess.h"

namespace velmora::kernel::VELMORA_STAGED_NAMESPACE {

// `frames` frames; or, where `fixedFrames` is given, that many, a count the passes fold into their
// loops and tests.
template <class I, bool perFrame, int fixedFrames = 0>
void runChunk(State& s, const Constants& k, const FrameValues& given, const float* inL, const float* inR, float* outL,
              float* outR, int frames) {
    const int n = fixedFrames > 0 ? fixedFrames : frames;
    using Passes =
        std::conditional_t<lanes::Traits<I>::separatePasses, SeparatePasses<I, perFrame>, JoinedPasses<I, perFrame>>;
    constexpr bool inMemory = Values<I, perFrame>::inMemory;
    const std::conditional_t<inMemory, SpreadValues, NoSpread> spread(given);
    const FrameValues& f = [&]() -> const FrameValues& {
        if constexpr (inMemory)
            return spread.f;
        else
            return given;
    }();
    const Values<I, perFrame> v{f, n};

    alignas(32) double xs[2 * kChunk];
    alignas(32) double xin[2 * kChunk];
    alignas(32) double bands[8 * kChunk];
    alignas(32) double mids[2 * kChunk];
    alignas(32) double detect[2 * kChunk];
    alignas(32) double highOut[2 * kChunk];
    ChunkBuffers c{xs, xin, bands, mids, detect, highOut};

    Passes::input(v, f, inL, inR, n, c);
    {
        // The linear filters, frame by frame, from the states the last chunk left.
        SplitState<I> high = SplitState<I>::load(s);
        MidState<I> mid = MidState<I>::load(s);
        Passes::filters(k, v, f, n, high, mid, c);
        // The passes after work on pairs of frames: past an odd end, a frame of zeros.
        if (n % 2 != 0) {
            Pair<I>(0.0).store(c.mids + 2 * n);
            Pair<I>(0.0).store(c.detect + 2 * n);
            Pair<I>(0.0).store(c.highOut + 2 * n);
        }
        high.store(s);
        mid.store(s);
    }
    Passes::reductions(s, k, v, f, n, c);
    Passes::output(s, k, v, f, inR, outL, outR, n, c);
}

// A call of more than a chunk, chunk by chunk. Out of line, so that the shorter calls below
// reach their chunk straight, without saving the registers this loop needs.
template <class I>
[[gnu::noinline]] void runChunks(State& s, const Constants& k, const FrameValues& f, const float* inL, const float* inR,
                                 float* outL, float* outR, int frames) {
    for (int at = 0; at < frames; at += kChunk) {
        const int n = frames - at < kChunk ? frames - at : kChunk;
        runChunk<I, false>(s, k, f, inL + at, inR ? inR + at : nullptr, outL + at, outR ? outR + at : nullptr, n);
    }
}

template <class I>
void processBlock(State& s, const Constants& k, const FrameValues& f, const float* inL, const float* inR, float* outL,
                  float* outR, int frames) {
    if (frames == 1) {
        // A call of one frame (a host at its smallest block): with the count known, the passes
        // become that frame's steps, with no loops, tests or frames of padding.
        if (f.perFrame)
            runChunk<I, true, 1>(s, k, f, inL, inR, outL, outR, 1);
        else
            runChunk<I, false, 1>(s, k, f, inL, inR, outL, outR, 1);
        return;
    }
    if (f.perFrame) {
        runChunk<I, true>(s, k, f, inL, inR, outL, outR, frames);
        return;
    }
    if (frames > 0 && frames <= kChunk) {
        // A call of one chunk (every small block) goes straight there, without the loop's set-up.
        runChunk<I, false>(s, k, f, inL, inR, outL, outR, frames);
        return;
    }
    runChunks<I>(s, k, f, inL, inR, outL, outR, frames);
}

}  // namespace velmora::kernel::VELMORA_STAGED_NAMESPACE
