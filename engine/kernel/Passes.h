#pragma once

// The passes of a chunk for copies with sixteen registers (SSE2, AVX2, portable): few and wide,
// each frame's independent work placed beside the recurrences so that it fills their waits.
// PassesNeon.h holds the smaller passes of the copy with thirty-two. Part of the staged kernel
// (StagedKernel.h), which runs them in order.
#include <type_traits>

#include "engine/kernel/ChunkBuffers.h"
#include "engine/kernel/Compressor.h"
#include "engine/kernel/Filters.h"
#include "engine/kernel/Saturation.h"
#include "engine/kernel/Tail.h"
#include "engine/kernel/ValueAccess.h"

namespace velmora::kernel::VELMORA_STAGED_NAMESPACE {

// The passes for copies with sixteen registers.
template <class I, bool perFrame>
struct JoinedPasses {
    // The input as doubles, and after the input level, four frames at a time; the frame past an odd
    // end is zeros.
    [[gnu::always_inline]] static void input(const Values<I, perFrame>& v, const FrameValues& f, const float* inL,
                                             const float* inR, int n, const ChunkBuffers& c) {
        using Q = Quad<I>;
        using enum Smoothed;
        const auto store = [&](int i, Q x) __attribute__((always_inline)) {
            x.store(c.xs + 2 * i);
            (v.quad(f[InGain], i) * x).store(c.xin + 2 * i);
        };
        int i = 0;
        for (; i + 4 <= n; i += 4) {
            Q x01, x23;
            loadFrames(inL + i, inR ? inR + i : nullptr, x01, x23);
            store(i, x01);
            store(i + 2, x23);
        }
        if (i < n) {
            float l[4] = {}, r[4] = {};
            copyTail(inL + i, l, n - i);
            if (inR) copyTail(inR + i, r, n - i);
            Q x01, x23;
            loadFrames(l, r, x01, x23);
            store(i, x01);
            if (i + 2 < n) store(i + 2, x23);
        }
    }

    // HIGH's split and MID's filters in one loop.
    [[gnu::always_inline]] static void filters(const Constants& k, const Values<I, perFrame>& v, const FrameValues& f,
                                               int n, SplitState<I>& high, MidState<I>& mid, const ChunkBuffers& c) {
        using P = Pair<I>;
        using enum Smoothed;
        P lowG = v.pair(f[LowCorner], 0), midG = v.pair(f[MidCorner], 0);
        P highG = v.pair(f[HighCorner], 0), shelfG = v.pair(f[ShelfCorner], 0);
        const std::conditional_t<lanes::Traits<I>::fused, const Constants&, PairCoefficients> coefficients(k);
        for (int i = 0; i < n; ++i) {
            if constexpr (perFrame) {
                lowG = P(f[LowCorner][i]);
                midG = P(f[MidCorner][i]);
                highG = P(f[HighCorner][i]);
                shelfG = P(f[ShelfCorner][i]);
            }
            const P u = P::load(c.xin + 2 * i);
            split(u, high, lowG, midG, highG, c.bands + 8 * i);
            P detector;
            midFilters(u, mid, coefficients, shelfG, detector).store(c.mids + 2 * i);
            detector.store(c.detect + 2 * i);
        }
    }

    // The reduction fractions and the compressor's gain, frame by frame, with the work that needs no
    // previous frame beside them (the detector's level, HIGH's soft limiter): it fills the time the
    // chains wait on their own results.
    [[gnu::always_inline]] static void reductions(State& s, const Constants& k, const Values<I, perFrame>& v,
                                                  const FrameValues& f, int n, const ChunkBuffers& c) {
        using P = Pair<I>;
        using Q = Quad<I>;
        using enum Smoothed;
        Q e12 = Q::load(s.env[0]), e34 = Q::load(s.env[1]);
        // Constants live in the DSP object, which need not be aligned for quads.
        const Q attack12 = Q::loadUnaligned(k.envAttack[0]), attack34 = Q::loadUnaligned(k.envAttack[1]);
        const Q release12 = Q::loadUnaligned(k.envRelease[0]), release34 = Q::loadUnaligned(k.envRelease[1]);
        P u = P::load(s.grDb);
        const P compAttack(k.compAttack), compRelease(k.compRelease);
        auto step = [&](int i, P r) __attribute__((always_inline)) {
            const Q drive = v.all(f[Drive], i);
            if constexpr (!lanes::Traits<I>::oneStepSelect) {
                const Q c12 = reduceLimited(e12, c.bands + 8 * i, drive, attack12, release12);
                const Q c34 = reduceLimited(e34, c.bands + 8 * i + 4, drive, attack34, release34);
                highOutput(c12, c34, P::load(c.xin + 2 * i), v.pair(f[CartMix], i), v.pair(f[MainGain], i))
                    .store(c.highOut + 2 * i);
            } else {
                Q y12, y34;
                e12 = reduce(e12, c.bands + 8 * i, drive, attack12, release12, y12);
                e34 = reduce(e34, c.bands + 8 * i + 4, drive, attack34, release34, y34);
                highOutput(softLimit(y12), softLimit(y34), P::load(c.xin + 2 * i), v.pair(f[CartMix], i),
                           v.pair(f[MainGain], i))
                    .store(c.highOut + 2 * i);
            }
            u = compress(u, r, compAttack, compRelease);
            u.store(c.detect + 2 * i);
        };
        for (int i = 0; i < n; i += 2) {
            const Q r = detectorLevel(Q::load(c.detect + 2 * i));
            step(i, r.lo());
            if (i + 1 < n) step(i + 1, r.hi());
        }
        e12.store(s.env[0]);
        e34.store(s.env[1]);
        u.store(s.grDb);
    }

    // MID's gain, the mix, the output and the meter, four frames at a time. The meter's averages as
    // p·(1 − s) + s·x: a single fused step on their chain.
    [[gnu::always_inline]] static void output(State& s, const Constants& k, const Values<I, perFrame>& v,
                                              const FrameValues& f, const float* inR, float* outL, float* outR, int n,
                                              const ChunkBuffers& c) {
        using P = Pair<I>;
        using Q = Quad<I>;
        using enum Smoothed;

        P power = P::load(s.power);
        const P meterKeep(1.0 - k.meterSmooth);
        const auto two = [&](int at) __attribute__((always_inline)) {
            const Q mid = Q::load(c.mids + 2 * at) * reductionGain(Q::load(c.detect + 2 * at));
            const Q h = Q::load(c.highOut + 2 * at);
            const Q b = mulAdd(mid - h, v.quad(f[ModeMix], at), h);
            const Q x = Q::load(c.xs + 2 * at);
            const Q mix = mulAdd(b, v.quad(f[WetGain], at), x * v.quad(f[DryGain], at));
            const Q y = mulAdd(mulSub(mix, v.quad(f[LevelGain], at), x), v.quad(f[PowerMix], at), x);
            const Q u = Q::load(c.xin + 2 * at);
            const Q squares = lows(u * u, b * b);  // per frame [in, out], left channel
            const Q sums = inR ? squares + highs(u * u, b * b) : squares;
            const Q smoothed = Q(k.meterSmooth) * sums;
            if (at < n) power = mulAdd(power, meterKeep, smoothed.lo());
            if (at + 1 < n) power = mulAdd(power, meterKeep, smoothed.hi());
            return y;
        };
        int i = 0;
        for (; i + 4 <= n; i += 4) {
            const Q y0 = two(i), y1 = two(i + 2);
            storeFloats(y0, y1, outL + i, outR ? outR + i : nullptr);
        }
        if (i < n) {
            // The last one to three frames: the second pair only where a frame of it is real.
            const Q y0 = two(i), y1 = i + 2 < n ? two(i + 2) : Q(0.0);
            float l[4], r[4];
            storeFloats(y0, y1, l, r);
            copyTail(l, outL + i, n - i);
            if (outR) copyTail(r, outR + i, n - i);
        }
        power.store(s.power);
    }
};

}  // namespace velmora::kernel::VELMORA_STAGED_NAMESPACE
