#pragma once

// HIGH's per-frame steps after the split: each band's reduction fraction, the soft limiter and
// the sum of the saturated bands. Part of the staged kernel (StagedKernel.h).
#include "engine/kernel/KernelTypes.h"
#include "engine/kernel/KernelCopy.h"
#include "engine/lanes/QuadMath.h"

namespace velmora::kernel::VELMORA_STAGED_NAMESPACE {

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

}  // namespace velmora::kernel::VELMORA_STAGED_NAMESPACE
