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
#include <type_traits>

#include "engine/KernelTypes.h"
#include "engine/Lanes.h"
#include "engine/QuadMath.h"

#ifndef VELMORA_STAGED_NAMESPACE
#error "Include the lanes of one instruction set (QuadSse2.h, QuadAvx2.h, QuadNeon.h, QuadPortable.h) first."
#endif

namespace velmora::kernel::VELMORA_STAGED_NAMESPACE {

using lanes::Pair;
using lanes::Quad;

// Where FMA exists (mulAdd and negMulAdd), products and sums below are fused, one rounding
// instead of two; the baseline rounds each as the scalar definition does.

// Trapezoidal one-pole low-pass: v = (u − s)·g, output s + v, next state output + v.
template <class I, class Gain>
[[gnu::always_inline]] inline Pair<I> lowPass(Pair<I> u, Pair<I>& state, Gain g) {
    const Pair<I> d = u - state;
    const Pair<I> lp = mulAdd(d, g, state);
    state = mulAdd(d, g, lp);
    return lp;
}

// A filter coefficient as a factor: a value in both lanes, or a lane it shares with another.
template <class I>
[[gnu::always_inline]] inline Pair<I> factor(double c) {
    return Pair<I>(c);
}
template <class I, int n>
[[gnu::always_inline]] inline lanes::InLane<I, n> factor(lanes::InLane<I, n> c) {
    return c;
}

// Transposed direct form II; the coefficients b0, b1, b2, a1, a2 as a Biquad or as lanes.
template <class I, class Coefficients>
[[gnu::always_inline]] inline Pair<I> run(const Coefficients& c, Pair<I> u, Pair<I>& s1, Pair<I>& s2) {
    const Pair<I> y = mulAdd(factor<I>(c.b0), u, s1);
    s1 = negMulAdd(factor<I>(c.a1), y, factor<I>(c.b1) * u) + s2;
    s2 = negMulAdd(factor<I>(c.a2), y, factor<I>(c.b2) * u);
    return y;
}

// The same for a first-order section's b0, b1, a1.
template <class I, class Coefficients>
[[gnu::always_inline]] inline Pair<I> run(const Coefficients& c, Pair<I> u, Pair<I>& s) {
    const Pair<I> y = mulAdd(factor<I>(c.b0), u, s);
    s = negMulAdd(factor<I>(c.a1), y, factor<I>(c.b1) * u);
    return y;
}

// One step of four bands' reduction fractions e. In: each band; out: its value before
// saturation, (1 − e)·band·drive. With A = 10.9·|band·drive| (equal to the
// definition's 10.9·|band|·drive but for rounding): the fraction the band pulls towards is
// A/(1 + A), and since 0 ≤ e ≤ 1 the overshoot 10.9·|(1 − e)·band·drive| − e is A − e·(1 + A),
// one fused step on the chain from one frame's e to the next instead of five.
//
// With `magnitude`, for a limiter in the same loop, y is (1 − e)·|band·drive| instead and
// `signs` band·drive, whose sign the value has: the limiter then takes no magnitude of its own.
template <bool magnitude = false, class I>
[[gnu::always_inline]] inline Quad<I> reduce(Quad<I> e, const double* band, Quad<I> drive, Quad<I> attack,
                                             Quad<I> release, Quad<I>& y, [[maybe_unused]] Quad<I>* signs = nullptr) {
    using Q = Quad<I>;
    const Q bd = Q::load(band) * drive;
    const Q m = abs(bd);
    const Q a = Q(10.9) * m;
    const Q b = a + Q(1.0);
    if constexpr (magnitude) {
        y = (Q(1.0) - e) * m;
        *signs = bd;
    } else {
        y = (Q(1.0) - e) * bd;
    }
    const Q over = negMulAdd(e, b, a);
    const Q pull = mulAdd(attack * over, over, e);
    if constexpr (lanes::Traits<I>::separatePasses) {
        // Fused, over has the sign of A − e·b exactly: where the select keeps rise, e < A/b, and
        // the rounded A/b is not below e, so the max would change nothing. This copy leaves it out.
        return select(greater(over, Q(0.0)), min(a / b, pull), e * release);
    } else {
        return select(greater(over, Q(0.0)), min(max(a / b, e), pull), e * release);
    }
}

// reduce() and softLimit() of the value it gives out, on the baseline: without a blend
// instruction each select costs three, so the ceiling takes min and max instead. With
// k = 1 − e ≥ 0, |y| = k·|band·drive| and y has the sign of band·drive; below the knee
// d = 0 and the sum is |y| itself.
template <class I>
[[gnu::always_inline]] inline Quad<I> reduceLimited(Quad<I>& e, const double* band, Quad<I> drive, Quad<I> attack,
                                                    Quad<I> release) {
    using Q = Quad<I>;
    const Q bd = Q::load(band) * drive;
    const Q m = abs(bd);
    const Q a = Q(10.9) * m;
    const Q b = a + Q(1.0);
    const Q ya = (Q(1.0) - e) * m;
    const Q over = negMulAdd(e, b, a);
    // Where the select keeps rise, e < A/b but for rounding: the max is left out.
    const Q rise = min(a / b, mulAdd(attack * over, over, e));
    e = select(greater(over, Q(0.0)), rise, e * release);
    const Q d = max(ya - Q(0.1616), Q(0.0));
    const Q limited = min(ya, Q(0.1616)) + Q(0.3821) * d / sqrt(mulAdd(d, d, Q(0.3821 * 0.3821)));
    return withSignOf(bd, limited);
}

// Gentle ceiling above 0.1616 on the magnitude, sign kept; never reaches 0.1616 + 0.3821.
// 0.1616 + 0.3821·w/√(1 + w²) with w = d/0.3821, d = a − 0.1616, is 0.1616 + 0.3821·d/√(0.3821² + d²):
// one division fewer.
struct KneeSquare {
    static constexpr double c[] = {0.3821 * 0.3821};
};

// Of the magnitude a = |y| and the sign of `signs`.
template <class I>
[[gnu::always_inline]] inline Quad<I> softLimit(Quad<I> a, Quad<I> signs) {
    using Q = Quad<I>;
    const Q d = a - Q(0.1616);
    const Q limited = Q(0.1616) + Q(0.3821) * d / sqrt(mulAdd(d, d, lanes::addend<KneeSquare, I>()));
    return withSignOf(signs, select(greater(a, Q(0.1616)), limited, a));
}

template <class I>
[[gnu::always_inline]] inline Quad<I> softLimit(Quad<I> y) {
    return softLimit(abs(y), y);
}

// The baseline's filter sections. Without fused steps the transposed form's state waits on
// four roundings per frame (y, a1·y, the difference, the sum); with y = b0·u + s1 substituted,
// s1' = ((b1 − a1·b0)·u + s2) − a1·s1 and s2' = (b2 − a2·b0)·u − a2·s1 wait on two. The
// coefficients are kept as pairs in memory: sixteen registers cannot hold them all.
struct PairBiquad {
    alignas(16) double b0[2], c1[2], c2[2], a1[2], a2[2];
    explicit PairBiquad(const Biquad& c)
        : b0{c.b0, c.b0},
          c1{c.b1 - c.a1 * c.b0, c.b1 - c.a1 * c.b0},
          c2{c.b2 - c.a2 * c.b0, c.b2 - c.a2 * c.b0},
          a1{c.a1, c.a1},
          a2{c.a2, c.a2} {}
};

struct PairFirstOrder {
    alignas(16) double b0[2], c1[2], a1[2];
    explicit PairFirstOrder(const FirstOrder& c)
        : b0{c.b0, c.b0}, c1{c.b1 - c.a1 * c.b0, c.b1 - c.a1 * c.b0}, a1{c.a1, c.a1} {}
};

struct PairCoefficients {
    PairBiquad subsonic2;
    PairFirstOrder subsonic1, topCut, emphasis, detectorHp;
    explicit PairCoefficients(const Constants& k)
        : subsonic2(k.subsonic2),
          subsonic1(k.subsonic1),
          topCut(k.topCut),
          emphasis(k.emphasis),
          detectorHp(k.detectorHp) {}
};

template <class I>
[[gnu::always_inline]] inline Pair<I> run(const PairBiquad& c, Pair<I> u, Pair<I>& s1, Pair<I>& s2) {
    using P = Pair<I>;
    const P y = mulAdd(P::load(c.b0), u, s1);
    const P next = (P::load(c.c1) * u + s2) - P::load(c.a1) * s1;
    s2 = P::load(c.c2) * u - P::load(c.a2) * s1;
    s1 = next;
    return y;
}

template <class I>
[[gnu::always_inline]] inline Pair<I> run(const PairFirstOrder& c, Pair<I> u, Pair<I>& s) {
    using P = Pair<I>;
    const P y = mulAdd(P::load(c.b0), u, s);
    s = P::load(c.c1) * u - P::load(c.a1) * s;
    return y;
}

// MID's coefficients where multiplies take a lane (Traits::coefficientLanes): two to a
// register, nine registers for all five sections.
template <class I>
struct LaneCoefficients {
    using P = Pair<I>;
    using L0 = lanes::InLane<I, 0>;
    using L1 = lanes::InLane<I, 1>;
    struct Packs {
        P p[9];
    };
    static Packs packs(const Constants& k) {
        return {{P::of(k.subsonic2.b0, k.subsonic2.b1), P::of(k.subsonic2.b2, k.subsonic2.a1),
                 P::of(k.subsonic2.a2, k.subsonic1.b0), P::of(k.subsonic1.b1, k.subsonic1.a1),
                 P::of(k.topCut.b0, k.topCut.b1), P::of(k.emphasis.b0, k.emphasis.b1),
                 P::of(k.topCut.a1, k.emphasis.a1), P::of(k.detectorHp.b0, k.detectorHp.b1),
                 P::of(k.detectorHp.a1, 0.0)}};
    }

    struct {
        L0 b0;
        L1 b1;
        L0 b2;
        L1 a1;
        L0 a2;
    } subsonic2;
    struct {
        L1 b0;
        L0 b1;
        L1 a1;
    } subsonic1;
    struct {
        L0 b0;
        L1 b1;
        L0 a1;
    } topCut, detectorHp;
    struct {
        L0 b0;
        L1 b1;
        L1 a1;
    } emphasis;
    explicit LaneCoefficients(const Packs& k)
        : subsonic2{k.p[0], k.p[0], k.p[1], k.p[1], k.p[2]},
          subsonic1{k.p[2], k.p[3], k.p[3]},
          topCut{k.p[4], k.p[4], k.p[6]},
          detectorHp{k.p[7], k.p[7], k.p[8]},
          emphasis{k.p[5], k.p[5], k.p[6]} {}
};

// The filter states of one frame's processors, both channels (or one channel twice).
template <class I>
struct SplitState {
    Pair<I> low0, low1, mid0, mid1, high0, high1;

    [[gnu::always_inline]] static SplitState load(const State& s) {
        using P = Pair<I>;
        return {P::load(s.low[0]), P::load(s.low[1]),  P::load(s.mid[0]),
                P::load(s.mid[1]), P::load(s.high[0]), P::load(s.high[1])};
    }
    [[gnu::always_inline]] void store(State& s) const {
        low0.store(s.low[0]);
        low1.store(s.low[1]);
        mid0.store(s.mid[0]);
        mid1.store(s.mid[1]);
        high0.store(s.high[0]);
        high1.store(s.high[1]);
    }
};

template <class I>
struct MidState {
    Pair<I> shelf, sub2a, sub2b, sub1, top, emph, hp;

    [[gnu::always_inline]] static MidState load(const State& s) {
        using P = Pair<I>;
        return {P::load(s.shelf),  P::load(s.subsonic2[0]), P::load(s.subsonic2[1]), P::load(s.subsonic1),
                P::load(s.topCut), P::load(s.emphasis),     P::load(s.detectorHp)};
    }
    [[gnu::always_inline]] void store(State& s) const {
        shelf.store(s.shelf);
        sub2a.store(s.subsonic2[0]);
        sub2b.store(s.subsonic2[1]);
        sub1.store(s.subsonic1);
        top.store(s.topCut);
        emph.store(s.emphasis);
        hp.store(s.detectorHp);
    }
};

// HIGH's split of one frame u into four bands, stored as [b1 b2 b3 b4] pairs.
template <class I, class LowG, class MidG, class HighG>
[[gnu::always_inline]] inline void split(Pair<I> u, SplitState<I>& s, LowG lowG, MidG midG, HighG highG,
                                         double* bands) {
    using P = Pair<I>;
    const P lp1 = lowPass(u, s.low0, lowG);
    const P band1 = lowPass(lp1, s.low1, lowG);
    const P m1 = lowPass(u, s.mid0, midG);
    const P h = u - m1;
    const P band3 = h - lowPass(h, s.mid1, midG);
    const P q1 = lowPass(u, s.high0, highG);
    const P kk = u - q1;
    const P band4 = kk - lowPass(kk, s.high1, highG);
    const P band2 = (u - band1) - band3;
    band1.store(bands);
    band2.store(bands + 2);
    band3.store(bands + 4);
    band4.store(bands + 6);
}

// HIGH's output from its four saturated bands, c12 = [c1, c2] and c34 = [c3, c4].
template <class I>
[[gnu::always_inline]] inline Pair<I> highOutput(Quad<I> c12, Quad<I> c34, Pair<I> u, Pair<I> cartMix,
                                                 Pair<I> mainGain) {
    return (mulAdd(c12.hi() + c12.lo(), cartMix, u) + (c34.hi() + c34.lo())) * mainGain;
}

// The same in two steps, for the two quads' loops of their own: the lower two bands mixed into
// the input, then the upper two added.
template <class I>
[[gnu::always_inline]] inline Pair<I> highLow(Quad<I> c12, Pair<I> u, Pair<I> cartMix) {
    return mulAdd(c12.hi() + c12.lo(), cartMix, u);
}
template <class I>
[[gnu::always_inline]] inline Pair<I> highHigh(Pair<I> low, Quad<I> c34, Pair<I> mainGain) {
    return (low + (c34.hi() + c34.lo())) * mainGain;
}

// MID's filters for one frame u: returns its output before gain reduction and sets the
// compressor's detector signal.
template <class I, class Coefficients, class ShelfG>
[[gnu::always_inline]] inline Pair<I> midFilters(Pair<I> u, MidState<I>& s, const Coefficients& k, ShelfG shelfG,
                                                 Pair<I>& detector) {
    using P = Pair<I>;
    const P a = run(k.subsonic2, u, s.sub2a, s.sub2b);
    const P b = run(k.subsonic1, a, s.sub1);
    const P lp = lowPass(b, s.shelf, shelfG);
    const P sh = mulAdd(P(3.9890641263818067), b - lp, lp);
    const P out = P(0.97568) * run(k.topCut, sh, s.top);
    detector = run(k.detectorHp, run(k.emphasis, out, s.emph), s.hp);
    return out;
}

// The detector's level in dB above the threshold: 20·log10(|m| + 1e-12) + 24.815, the
// logarithm as a scaled natural one; halved when `half`, with the same roundings.
template <bool half = false, class I>
[[gnu::always_inline]] inline Quad<I> detectorLevel(Quad<I> m) {
    using Q = Quad<I>;
    constexpr double scale = half ? 0.5 : 1.0;
    return Q(8.685889638065035 * scale) * lanes::log(abs(m) + Q(1e-12)) + Q(24.815 * scale);
}

// One step of the compressor's gain reduction u (dB) from the level r: 2:1 above the
// threshold with a hard knee, attack with the square of the overshoot.
template <class I>
[[gnu::always_inline]] inline Pair<I> compress(Pair<I> u, Pair<I> r, Pair<I> attackRate, Pair<I> releaseRate) {
    using P = Pair<I>;
    const P over = negMulAdd(P(2.0), u, r);
    const P attack = min(P(0.5) * r, mulAdd(attackRate * over, over, u));
    const P t = P(0.5) * max(P(0.0), r);
    const P release = mulAdd(u - t, releaseRate, t);
    return select(greater(over, P(0.0)), attack, release);
}

// The same step from half the level, h = r/2, with the attack rate times four: with d = h − u
// the overshoot r − 2u is 2d exactly, rate·over is 2·(rate·d) exactly, and so the attack's fused
// step is u + (4·rate·d)·d; 0.5·max(0, r) is max(0, h). The same results, three steps fewer.
template <class I>
[[gnu::always_inline]] inline Pair<I> compressHalf(Pair<I> u, Pair<I> h, Pair<I> attackRate4, Pair<I> releaseRate) {
    using P = Pair<I>;
    const P d = h - u;
    const P attack = min(h, mulAdd(attackRate4 * d, d, u));
    const P t = max(P(0.0), h);
    return select(greater(d, P(0.0)), attack, mulAdd(u - t, releaseRate, t));
}

// The gain of a reduction of u dB.
template <class I>
[[gnu::always_inline]] inline Quad<I> reductionGain(Quad<I> u) {
    return lanes::exp(Quad<I>(-0.11512925464970229) * u);
}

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

template <class I, bool perFrame>
void runChunk(State& s, const Constants& k, const FrameValues& given, const float* inL, const float* inR, float* outL,
              float* outR, int n) {
    using P = Pair<I>;
    using Q = Quad<I>;
    using enum Smoothed;
    constexpr bool inMemory = Values<I, perFrame>::inMemory;
    const std::conditional_t<inMemory, SpreadValues, NoSpread> spread(given);
    const FrameValues& f = [&]() -> const FrameValues& {
        if constexpr (inMemory)
            return spread.f;
        else
            return given;
    }();
    const Values<I, perFrame> v{f, n};
    const int padded = (n + 3) & ~3;

    alignas(32) double xs[2 * kChunk];       // dry input
    alignas(32) double xin[2 * kChunk];      // after the input level
    alignas(32) double bands[8 * kChunk];    // HIGH's bands
    alignas(32) double mids[2 * kChunk];     // MID before its gain reduction
    alignas(32) double detect[2 * kChunk];   // detector, then the compressor's gain reduction
    alignas(32) double highOut[2 * kChunk];  // HIGH

    // The input as doubles, and after the input level, four frames at a time; the frames past
    // the end are zeros.
    if constexpr (lanes::Traits<I>::separatePasses) {
        Q inGain = v.quad(f[InGain], 0);
        const auto four = [&](int i, const float* left, const float* right) __attribute__((always_inline)) {
            Q x01, x23;
            loadFrames(left, right, x01, x23);
            x01.store(xs + 2 * i);
            x23.store(xs + 2 * i + 4);
            if constexpr (perFrame) inGain = v.quad(f[InGain], i);
            (inGain * x01).store(xin + 2 * i);
            if constexpr (perFrame) inGain = v.quad(f[InGain], i + 2);
            (inGain * x23).store(xin + 2 * i + 4);
        };
        // Mono and stereo each in a loop of its own.
        const auto all = [&](const float* right) __attribute__((always_inline)) {
            int i = 0;
            for (; i + 4 <= n; i += 4) four(i, inL + i, right ? right + i : nullptr);
            if (i < n) {
                float l[4] = {}, r[4] = {};
                for (int j = 0; i + j < n; ++j) {
                    l[j] = inL[i + j];
                    r[j] = right ? right[i + j] : 0.0f;
                }
                four(i, l, r);
            }
        };
        if (inR)
            all(inR);
        else
            all(nullptr);
    } else {
        for (int i = 0; i < padded; i += 4) {
            Q x[2];
            if (i + 4 <= n) {
                loadFrames(inL + i, inR ? inR + i : nullptr, x[0], x[1]);
            } else {
                float l[4] = {}, r[4] = {};
                for (int j = 0; i + j < n; ++j) {
                    l[j] = inL[i + j];
                    r[j] = inR ? inR[i + j] : 0.0f;
                }
                loadFrames(l, r, x[0], x[1]);
            }
            for (int j = 0; j < 2; ++j) {
                x[j].store(xs + 2 * (i + 2 * j));
                (v.quad(f[InGain], i + 2 * j) * x[j]).store(xin + 2 * (i + 2 * j));
            }
        }
    }

    // The linear filters, frame by frame.
    {
        SplitState<I> high = SplitState<I>::load(s);
        MidState<I> mid = MidState<I>::load(s);
        if constexpr (lanes::Traits<I>::coefficientLanes) {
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
                split(P::load(xin + 2 * i), high, L0(lowMid), L1(lowMid), L0(highShelf), bands + 8 * i);
            }
            for (int i = 0; i < n; ++i) {
                if constexpr (perFrame) highShelf = P::of(f[HighCorner][i], f[ShelfCorner][i]);
                opaque(packs.p[0], packs.p[1], packs.p[2], packs.p[3], packs.p[4], packs.p[5], packs.p[6], packs.p[7],
                       packs.p[8], highShelf);
                const LaneCoefficients<I> coefficients(packs);
                P detector;
                midFilters(P::load(xin + 2 * i), mid, coefficients, L1(highShelf), detector).store(mids + 2 * i);
                detector.store(detect + 2 * i);
            }
        } else {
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
                const P u = P::load(xin + 2 * i);
                split(u, high, lowG, midG, highG, bands + 8 * i);
                P detector;
                midFilters(u, mid, coefficients, shelfG, detector).store(mids + 2 * i);
                detector.store(detect + 2 * i);
            }
        }
        for (int i = n; i < padded; ++i) {
            P(0.0).store(mids + 2 * i);
            P(0.0).store(detect + 2 * i);
            P(0.0).store(highOut + 2 * i);
        }
        high.store(s);
        mid.store(s);
    }

    // The reduction fractions and the compressor's gain, frame by frame, with the work that
    // needs no previous frame beside them (the detector's level, HIGH's soft limiter): it fills
    // the time the chains wait on their own results. Where that is more than the registers hold
    // (Traits::separatePasses), the level and the compressor take a pass, and each quad of
    // bands' fractions another, with the limiter.
    if constexpr (lanes::Traits<I>::separatePasses) {
        {
            P u = P::load(s.grDb);
            const P compAttack4(4.0 * k.compAttack), compRelease(k.compRelease);
            const auto two = [&](int i, bool both) __attribute__((always_inline)) {
                const Q h = detectorLevel<true>(Q::load(detect + 2 * i));
                u = compressHalf(u, h.lo(), compAttack4, compRelease);
                u.store(detect + 2 * i);
                if (both) {
                    u = compressHalf(u, h.hi(), compAttack4, compRelease);
                    u.store(detect + 2 * i + 2);
                }
            };
            int i = 0;
            for (; i + 2 <= n; i += 2) two(i, true);
            if (i < n) two(i, false);
            u.store(s.grDb);
        }
        {
            // The two quads of bands in a loop each, with the limiter: the first leaves its
            // part of HIGH's output, which the second completes.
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
                    e = reduce<true>(e, bands + 8 * i + 4 * j, drive, attack, release, magnitude, &signs);
                    const Q limited = softLimit(magnitude, signs);
                    if constexpr (j == 0)
                        highLow(limited, P::load(xin + 2 * i), cartMix).store(highOut + 2 * i);
                    else
                        highHigh(P::load(highOut + 2 * i), limited, mainGain).store(highOut + 2 * i);
                }
                e.store(s.env[j]);
            };
            half.template operator()<0>();
            half.template operator()<1>();
        }
    } else {
        Q e12 = Q::load(s.env[0]), e34 = Q::load(s.env[1]);
        // Constants live in the DSP object, which need not be aligned for quads.
        const Q attack12 = Q::loadUnaligned(k.envAttack[0]), attack34 = Q::loadUnaligned(k.envAttack[1]);
        const Q release12 = Q::loadUnaligned(k.envRelease[0]), release34 = Q::loadUnaligned(k.envRelease[1]);
        P u = P::load(s.grDb);
        const P compAttack(k.compAttack), compRelease(k.compRelease);
        auto step = [&](int i, P r) __attribute__((always_inline)) {
            const Q drive = v.all(f[Drive], i);
            if constexpr (!lanes::Traits<I>::oneStepSelect) {
                const Q c12 = reduceLimited(e12, bands + 8 * i, drive, attack12, release12);
                const Q c34 = reduceLimited(e34, bands + 8 * i + 4, drive, attack34, release34);
                highOutput(c12, c34, P::load(xin + 2 * i), v.pair(f[CartMix], i), v.pair(f[MainGain], i))
                    .store(highOut + 2 * i);
            } else {
                Q y12, y34;
                e12 = reduce(e12, bands + 8 * i, drive, attack12, release12, y12);
                e34 = reduce(e34, bands + 8 * i + 4, drive, attack34, release34, y34);
                highOutput(softLimit(y12), softLimit(y34), P::load(xin + 2 * i), v.pair(f[CartMix], i),
                           v.pair(f[MainGain], i))
                    .store(highOut + 2 * i);
            }
            u = compress(u, r, compAttack, compRelease);
            u.store(detect + 2 * i);
        };
        for (int i = 0; i < n; i += 2) {
            const Q r = detectorLevel(Q::load(detect + 2 * i));
            step(i, r.lo());
            if (i + 1 < n) step(i + 1, r.hi());
        }
        e12.store(s.env[0]);
        e34.store(s.env[1]);
        u.store(s.grDb);
    }

    // MID's gain, the mix, the output and the meter, four frames at a time. The meter's
    // averages as p·(1 − s) + s·x: a single fused step on their chain.
    if constexpr (lanes::Traits<I>::separatePasses) {
        // The values read once for the whole call; the frames of whole quads with no test.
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
            const Q mid = Q::load(mids + 2 * at) * reductionGain(Q::load(detect + 2 * at));
            const Q h = Q::load(highOut + 2 * at);
            const Q b = mulAdd(mid - h, m.modeMix, h);
            const Q x = Q::load(xs + 2 * at);
            const Q mix = mulAdd(b, m.wet, x * m.dry);
            const Q y = mulAdd(mulSub(mix, m.level, x), m.powerMix, x);
            const Q u = Q::load(xin + 2 * at);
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
            const Q y0 = two(i, n - i), y1 = two(i + 2, n - i - 2);
            float l[4], r[4];
            storeFloats(y0, y1, l, r);
            for (int j = 0; i + j < n; ++j) {
                outL[i + j] = l[j];
                if (outR) outR[i + j] = r[j];
            }
        }
        power.store(s.power);
    } else {
        P power = P::load(s.power);
        const P meterKeep(1.0 - k.meterSmooth);
        for (int i = 0; i < padded; i += 4) {
            Q y[2];
            for (int j = 0; j < 2; ++j) {
                const int at = i + 2 * j;
                const Q mid = Q::load(mids + 2 * at) * reductionGain(Q::load(detect + 2 * at));
                const Q h = Q::load(highOut + 2 * at);
                const Q b = mulAdd(mid - h, v.quad(f[ModeMix], at), h);
                const Q x = Q::load(xs + 2 * at);
                const Q mix = mulAdd(b, v.quad(f[WetGain], at), x * v.quad(f[DryGain], at));
                y[j] = mulAdd(mulSub(mix, v.quad(f[LevelGain], at), x), v.quad(f[PowerMix], at), x);
                const Q u = Q::load(xin + 2 * at);
                const Q squares = lows(u * u, b * b);  // per frame [in, out], left channel
                const Q sums = inR ? squares + highs(u * u, b * b) : squares;
                const Q smoothed = Q(k.meterSmooth) * sums;
                if (at < n) power = mulAdd(power, meterKeep, smoothed.lo());
                if (at + 1 < n) power = mulAdd(power, meterKeep, smoothed.hi());
            }
            if (i + 4 <= n) {
                storeFloats(y[0], y[1], outL + i, outR ? outR + i : nullptr);
            } else {
                float l[4], r[4];
                storeFloats(y[0], y[1], l, r);
                for (int j = 0; i + j < n; ++j) {
                    outL[i + j] = l[j];
                    if (outR) outR[i + j] = r[j];
                }
            }
        }
        power.store(s.power);
    }
}

template <class I>
void processBlock(State& s, const Constants& k, const FrameValues& f, const float* inL, const float* inR, float* outL,
                  float* outR, int frames) {
    if (f.perFrame) {
        runChunk<I, true>(s, k, f, inL, inR, outL, outR, frames);
        return;
    }
    for (int at = 0; at < frames; at += kChunk) {
        const int n = frames - at < kChunk ? frames - at : kChunk;
        runChunk<I, false>(s, k, f, inL + at, inR ? inR + at : nullptr, outL + at, outR ? outR + at : nullptr, n);
    }
}

}  // namespace velmora::kernel::VELMORA_STAGED_NAMESPACE
