#pragma once

// The passes of a chunk for the copy with thirty-two registers and sums that overwrite their
// addend (Traits::separatePasses, AArch64's NEON): smaller passes, so that each loop's values
// stay in registers. HIGH's split and MID's filters each in a loop, their coefficients two to a
// register and read by lane (Traits::coefficientLanes); the level with the compressor; each quad
// of bands' fractions with its part of the limiter; input and output over whole quads of frames,
// with no test per frame. Part of the staged kernel (StagedKernel.h), which runs them in order.
#include "engine/kernel/ChunkBuffers.h"
#include "engine/kernel/Compressor.h"
#include "engine/kernel/Filters.h"
#include "engine/kernel/Saturation.h"
#include "engine/kernel/Tail.h"
#include "engine/kernel/ValueAccess.h"

namespace velmora::kernel::VELMORA_STAGED_NAMESPACE {

// The passes for the copy with thirty-two registers.
template <class I, bool perFrame>
struct SeparatePasses {
    // The input as doubles, and after the input level, four frames at a time; the frame past an odd
    // end is zeros. Mono and stereo each in a loop of their own.
    [[gnu::always_inline]] static void input(const Values<I, perFrame>& v, const FrameValues& f, const float* inL,
                                             const float* inR, int n, const ChunkBuffers& c) {
        using Q = Quad<I>;
        using enum Smoothed;
        Q inGain = v.quad(f[InGain], 0);
        const auto two = [&](int i, Q x) __attribute__((always_inline)) {
            x.store(c.xs + 2 * i);
            if constexpr (perFrame) inGain = v.quad(f[InGain], i);
            (inGain * x).store(c.xin + 2 * i);
        };
        const auto all = [&](const float* right) __attribute__((always_inline)) {
            int i = 0;
            for (; i + 4 <= n; i += 4) {
                Q x01, x23;
                loadFrames(inL + i, right ? right + i : nullptr, x01, x23);
                two(i, x01);
                two(i + 2, x23);
            }
            if (i < n) {
                float l[4] = {}, r[4] = {};
                copyTail(inL + i, l, n - i);
                if (right) copyTail(right + i, r, n - i);
                Q x01, x23;
                loadFrames(l, r, x01, x23);
                two(i, x01);
                if (i + 2 < n) two(i + 2, x23);
            }
        };
        if (inR)
            all(inR);
        else
            all(nullptr);
    }

    // HIGH's split in one loop, MID's filters in another.
    [[gnu::always_inline]] static void filters(const Constants& k, const Values<I, perFrame>& v, const FrameValues& f,
                                               int n, SplitState<I>& high, MidState<I>& mid, const ChunkBuffers& c) {
        static_assert(lanes::Traits<I>::coefficientLanes);
        using P = Pair<I>;
        using enum Smoothed;
        // The corners' gains two to a register as well.
        P lowMid = P::of(v.at(f[LowCorner], 0), v.at(f[MidCorner], 0));
        P highShelf = P::of(v.at(f[HighCorner], 0), v.at(f[ShelfCorner], 0));
        auto packs = LaneCoefficients<I>::packs(k);
        using L0 = lanes::InLane<I, 0>;
        using L1 = lanes::InLane<I, 1>;
        for (int i = 0; i < n; ++i) {
            if constexpr (perFrame) {
                lowMid = P::of(f[LowCorner][i], f[MidCorner][i]);
                highShelf = P::of(f[HighCorner][i], f[ShelfCorner][i]);
            }
            // Left in their registers: broadcast ahead of the loop, the lanes would not fit.
            opaque(lowMid, highShelf);
            split(P::load(c.xin + 2 * i), high, L0(lowMid), L1(lowMid), L0(highShelf), c.bands + 8 * i);
        }
        for (int i = 0; i < n; ++i) {
            if constexpr (perFrame) highShelf = P::of(f[HighCorner][i], f[ShelfCorner][i]);
            opaque(packs.p[0], packs.p[1], packs.p[2], packs.p[3], packs.p[4], packs.p[5], packs.p[6], packs.p[7],
                   packs.p[8], highShelf);
            const LaneCoefficients<I> coefficients(packs);
            P detector;
            midFilters(P::load(c.xin + 2 * i), mid, coefficients, L1(highShelf), detector).store(c.mids + 2 * i);
            detector.store(c.detect + 2 * i);
        }
    }

    // The detector's level and the compressor's gain in a pass, then the two quads of bands in a
    // loop each, with the limiter: the first leaves its part of HIGH's output, which the second
    // completes.
    [[gnu::always_inline]] static void reductions(State& s, const Constants& k, const Values<I, perFrame>& v,
                                                  const FrameValues& f, int n, const ChunkBuffers& c) {
        using P = Pair<I>;
        using Q = Quad<I>;
        using enum Smoothed;
        {
            P u = P::load(s.grDb);
            const P compAttack4(4.0 * k.compAttack), compRelease(k.compRelease);
            const auto two = [&](int i, bool both) __attribute__((always_inline)) {
                const Q h = detectorLevel<true>(Q::load(c.detect + 2 * i));
                u = compressHalf(u, h.lo(), compAttack4, compRelease);
                u.store(c.detect + 2 * i);
                if (both) {
                    u = compressHalf(u, h.hi(), compAttack4, compRelease);
                    u.store(c.detect + 2 * i + 2);
                }
            };
            int i = 0;
            for (; i + 2 <= n; i += 2) two(i, true);
            if (i < n) two(i, false);
            u.store(s.grDb);
        }
        {
            const auto half = [&]<int j>() __attribute__((always_inline)) {
                Q e = Q::load(s.env[j]);
                const Q attack = Q::loadUnaligned(k.envAttack[j]), release = Q::loadUnaligned(k.envRelease[j]);
                Q drive = v.all(f[Drive], 0);
                P cartMix = v.pair(f[CartMix], 0), mainGain = v.pair(f[MainGain], 0);
                for (int i = 0; i < n; ++i) {
                    if constexpr (perFrame) {
                        drive = v.all(f[Drive], i);
                        cartMix = v.pair(f[CartMix], i);
                        mainGain = v.pair(f[MainGain], i);
                    }
                    Q magnitude, signs;
                    e = reduce<true>(e, c.bands + 8 * i + 4 * j, drive, attack, release, magnitude, &signs);
                    const Q limited = softLimit(magnitude, signs);
                    if constexpr (j == 0)
                        highLow(limited, P::load(c.xin + 2 * i), cartMix).store(c.highOut + 2 * i);
                    else
                        highHigh(P::load(c.highOut + 2 * i), limited, mainGain).store(c.highOut + 2 * i);
                }
                e.store(s.env[j]);
            };
            half.template operator()<0>();
            half.template operator()<1>();
        }
    }

    // MID's gain, the mix, the output and the meter, four frames at a time, the values read once for
    // the whole call and the frames of whole quads with no test. The meter's averages as
    // p·(1 − s) + s·x: a single fused step on their chain.
    [[gnu::always_inline]] static void output(State& s, const Constants& k, const Values<I, perFrame>& v,
                                              const FrameValues& f, const float* inR, float* outL, float* outR, int n,
                                              const ChunkBuffers& c) {
        using P = Pair<I>;
        using Q = Quad<I>;
        using enum Smoothed;
        P power = P::load(s.power);
        const P meterKeep(1.0 - k.meterSmooth);
        const Q meterSmooth(k.meterSmooth);
        struct Mix {
            Q modeMix, wet, dry, level, powerMix;
        };
        const auto mixAt = [&](int at) __attribute__((always_inline)) {
            return Mix{v.quad(f[ModeMix], at), v.quad(f[WetGain], at), v.quad(f[DryGain], at), v.quad(f[LevelGain], at),
                       v.quad(f[PowerMix], at)};
        };
        Mix m = mixAt(0);
        // Two frames from `at`, of which `count` are real.
        const auto two = [&](int at, int count) __attribute__((always_inline)) {
            if constexpr (perFrame) m = mixAt(at);
            const Q mid = Q::load(c.mids + 2 * at) * reductionGain(Q::load(c.detect + 2 * at));
            const Q h = Q::load(c.highOut + 2 * at);
            const Q b = mulAdd(mid - h, m.modeMix, h);
            const Q x = Q::load(c.xs + 2 * at);
            const Q mix = mulAdd(b, m.wet, x * m.dry);
            const Q y = mulAdd(mulSub(mix, m.level, x), m.powerMix, x);
            const Q u = Q::load(c.xin + 2 * at);
            const Q squares = lows(u * u, b * b);  // per frame [in, out], left channel
            const Q sums = inR ? squares + highs(u * u, b * b) : squares;
            const Q smoothed = meterSmooth * sums;
            if (count > 0) power = mulAdd(power, meterKeep, smoothed.lo());
            if (count > 1) power = mulAdd(power, meterKeep, smoothed.hi());
            return y;
        };
        int i = 0;
        for (; i + 4 <= n; i += 4) {
            const Q y0 = two(i, 2), y1 = two(i + 2, 2);
            storeFloats(y0, y1, outL + i, outR ? outR + i : nullptr);
        }
        if (i < n) {
            // The last one to three frames: the second pair only where a frame of it is real.
            const Q y0 = two(i, n - i), y1 = i + 2 < n ? two(i + 2, n - i - 2) : Q(0.0);
            float l[4], r[4];
            storeFloats(y0, y1, l, r);
            copyTail(l, outL + i, n - i);
            if (outR) copyTail(r, outR + i, n - i);
        }
        power.store(s.power);
    }
};

}  // namespace velmora::kernel::VELMORA_STAGED_NAMESPACE
