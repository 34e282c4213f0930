#pragma once

// The linear filters of one frame, both channels as a pair: HIGH's four-band split and MID's
// chain of sections, with their coefficients as each instruction set keeps them and the states
// they carry from frame to frame. Part of the staged kernel (StagedKernel.h).
#include "engine/kernel/KernelTypes.h"
#include "engine/kernel/KernelCopy.h"

namespace velmora::kernel::VELMORA_STAGED_NAMESPACE {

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

}  // namespace velmora::kernel::VELMORA_STAGED_NAMESPACE
