#pragma once

// MID's compressor per frame: the detector's level, the gain reduction's step and its gain.
// Part of the staged kernel (StagedKernel.h).
#include "engine/kernel/KernelCopy.h"
#include "engine/lanes/QuadMath.h"

namespace velmora::kernel::VELMORA_STAGED_NAMESPACE {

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

}  // namespace velmora::kernel::VELMORA_STAGED_NAMESPACE
