#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "engine/lanes/Lanes.h"

namespace velmora::lanes {

template <class I>
[[gnu::always_inline]] inline Quad<I> fromBits(std::uint64_t bits) {
    return Quad<I>(__builtin_bit_cast(double, bits));
}

// Series for the logarithm and exponential below, lowest power first.
struct AtanhSeries {  // 2·atanh(z)/(2z) in powers of z²
    static constexpr double c[] = {1.0, 1.0 / 3.0, 1.0 / 5.0, 1.0 / 7.0, 1.0 / 9.0, 1.0 / 11.0, 1.0 / 13.0};
};
struct ExpSeries {  // Taylor's
    static constexpr double c[] = {
        1.0,         1.0,          0.5,           1.0 / 6.0,      1.0 / 24.0,     1.0 / 120.0,
        1.0 / 720.0, 1.0 / 5040.0, 1.0 / 40320.0, 1.0 / 362880.0, 1.0 / 3628800.0};
};

struct RoundingShift {  // 1.5 · 2^52: adding it rounds to an integer
    static constexpr double c[] = {6755399441055744.0};
};

// A series' coefficients four times each, a quad's worth per row.
template <class Series>
inline constexpr auto seriesRows = [] {
    std::array<double, 4 * std::size(Series::c)> rows{};
    for (std::size_t k = 0; k < rows.size(); ++k) rows[k] = Series::c[k / 4];
    return rows;
}();

// The constant Value::c[0] as the addend of a fused step: from memory where the sum
// overwrites it (Traits::seriesFromMemory), as for the series below.
template <class Value, class I>
[[gnu::always_inline]] inline Quad<I> addend() {
    if constexpr (Traits<I>::seriesFromMemory)
        return Quad<I>::load(opaque(seriesRows<Value>.data()));
    else
        return Quad<I>(Value::c[0]);
}

// The same where `held` holds it already.
template <class Value, class I>
[[gnu::always_inline]] inline Quad<I> addend(Quad<I> held) {
    if constexpr (Traits<I>::seriesFromMemory)
        return addend<Value, I>();
    else
        return held;
}

// Horner's rule on x, one fused step per coefficient where FMA exists. Where the steps' sums
// overwrite their addend (Traits::seriesFromMemory), each coefficient comes fresh from its row
// in memory: a load instead of a copy of a register that would hold it throughout.
template <class Series, class I, std::size_t... j>
[[gnu::always_inline]] inline Quad<I> horner(Quad<I> x, std::index_sequence<j...>) {
    using Q = Quad<I>;
    constexpr std::size_t top = sizeof...(j);
    if constexpr (Traits<I>::seriesFromMemory) {
        // The top coefficient only multiplies: a register holds it.
        const double* rows = opaque(seriesRows<Series>.data());
        Q p(Series::c[top]);
        ((p = mulAdd(p, x, Q::load(rows + 4 * (top - 1 - j)))), ...);
        return p;
    } else {
        Q p(Series::c[top]);
        ((p = mulAdd(p, x, Q(Series::c[top - 1 - j]))), ...);
        return p;
    }
}

template <class Series, class I>
[[gnu::always_inline]] inline Quad<I> horner(Quad<I> x) {
    return horner<Series>(x, std::make_index_sequence<std::size(Series::c) - 1>());
}

// Natural logarithm of positive normal numbers. x = 2^e · m with m in [√½, √2); ln m = 2·atanh(z),
// z = (m − 1)/(m + 1), |z| ≤ 0.1716, summed to z^13: the first term left out is below 5e-13,
// so the absolute error stays under 1e-12.
template <class I>
[[gnu::always_inline]] inline Quad<I> log(Quad<I> x) {
    using Q = Quad<I>;
    Q e, m;
    if constexpr (Traits<I>::integerLanes) {
        // Less the bits of the double after √2, the borrow from the exponent field says
        // whether m = 1.f is past √2; the exponent field is then e + 1022 or e + 1023.
        e = shiftRightSigned<52>(subBits(x, fromBits<I>(0x3FE6A09E667F3BCEULL)));
        m = subBits(x, shiftLeftBits<52>(e));
        e = integersAsDoubles(e);
    } else {
        // The biased exponent in the low mantissa bits of 2^52 gives 2^52 + e + 1023 exactly.
        e = orBits(shiftRightBits<52>(x), 0x4330000000000000ULL) - Q(4503599627371519.0);
        m = orBits(andBits(x, 0x000FFFFFFFFFFFFFULL), 0x3FF0000000000000ULL);
        const Q high = greater(m, Q(1.4142135623730951));
        if constexpr (!Traits<I>::oneStepSelect) {
            m = m - maskBits(high, m * Q(0.5));  // m − m/2 is m/2 exactly
            e = e + maskBits(high, Q(1.0));
        } else {
            m = select(high, m * Q(0.5), m);
            e = e + select(high, Q(1.0), Q(0.0));
        }
    }

    const Q z = (m - Q(1.0)) / (m + Q(1.0));
    const Q z2 = z * z;
    const Q series = horner<AtanhSeries>(z2);
    return mulAdd(e, Q(0.6931471805599453), Q(2.0) * z * series);
}

// e^x for x in [−700, 0]: x = n·ln 2 + r with |r| ≤ ½·ln 2, e^r by its Taylor series to r^10
// (the first term left out is below 2.2e-13 relative), scaled by 2^n through the exponent bits.
// Relative error under 3e-13.
template <class I>
[[gnu::always_inline]] inline Quad<I> exp(Quad<I> x) {
    using Q = Quad<I>;
    x = max(x, Q(-700.0));
    const Q magic(RoundingShift::c[0]);
    const Q shifted = mulAdd(x, Q(1.4426950408889634), addend<RoundingShift, I>(magic));
    const Q n = shifted - magic;
    const Q r = mulAdd(n, Q(-1.9082149292705877e-10), mulAdd(n, Q(-0.6931471803691238), x));
    Q p;
    if constexpr (!Traits<I>::fused) {
        // Without fused steps Horner's chain is twenty roundings long and the pass waits on
        // it; in powers of r² the chain is a third as long.
        const Q r2 = r * r;
        const Q r4 = r2 * r2;
        const Q p01 = r + Q(1.0);
        const Q p23 = mulAdd(r, Q(1.0 / 6.0), Q(0.5));
        const Q p45 = mulAdd(r, Q(1.0 / 120.0), Q(1.0 / 24.0));
        const Q p67 = mulAdd(r, Q(1.0 / 5040.0), Q(1.0 / 720.0));
        const Q p89 = mulAdd(r, Q(1.0 / 362880.0), Q(1.0 / 40320.0));
        const Q p8t = mulAdd(r2, Q(1.0 / 3628800.0), p89);
        p = mulAdd(mulAdd(p67, r2, p45), r4, mulAdd(p23, r2, p01));
        p = mulAdd(p8t, r4 * r4, p);
    } else {
        p = horner<ExpSeries>(r);
    }
    // The low bits of `shifted` hold n; (n + 1023) << 52 is 2^n.
    const Q biased = addBits(shifted, fromBits<I>(1023ULL - 0x4338000000000000ULL));
    return p * shiftLeftBits<52>(biased);
}

}  // namespace velmora::lanes
