#pragma once

#include "engine/Simd.h"

namespace velmora::simd {

// Natural logarithm of positive normal numbers. x = 2^e · m with m in [√½, √2); ln m = 2·atanh(z),
// z = (m − 1)/(m + 1), |z| ≤ 0.1716, summed to z^13: the first term left out is below 5e-13,
// so the absolute error stays under 1e-12 (a few units in the last place for |ln x| > 1).
inline V2 log(V2 x) {
    const __m128i bits = _mm_castpd_si128(x.v);
    const __m128i biased = _mm_srli_epi64(bits, 52);
    // Both lanes' exponents into the two low 32-bit slots, then to doubles.
    V2 e = _mm_cvtepi32_pd(_mm_shuffle_epi32(biased, _MM_SHUFFLE(3, 3, 2, 0)));
    e = e - V2(1023.0);
    const __m128i mantissaBits = _mm_or_si128(_mm_and_si128(bits, _mm_set1_epi64x(0x000FFFFFFFFFFFFFLL)),
                                              _mm_set1_epi64x(0x3FF0000000000000LL));
    V2 m = _mm_castsi128_pd(mantissaBits);
    const V2 high = greater(m, V2(1.4142135623730951));
    m = select(high, m * V2(0.5), m);
    e = e + select(high, V2(1.0), V2(0.0));

    const V2 z = (m - V2(1.0)) / (m + V2(1.0));
    const V2 z2 = z * z;
    V2 series = V2(1.0 / 13.0);
    series = series * z2 + V2(1.0 / 11.0);
    series = series * z2 + V2(1.0 / 9.0);
    series = series * z2 + V2(1.0 / 7.0);
    series = series * z2 + V2(1.0 / 5.0);
    series = series * z2 + V2(1.0 / 3.0);
    series = series * z2 + V2(1.0);
    const V2 lnM = V2(2.0) * z * series;
    return e * V2(0.6931471805599453) + lnM;
}

// e^x for x in [−700, 0]: x = n·ln 2 + r with |r| ≤ ½·ln 2, e^r by its Taylor series to r^10
// (the first term left out is below 2.2e-13 relative), scaled by 2^n through the exponent bits.
// Relative error under 3e-13.
inline V2 exp(V2 x) {
    x = max(x, V2(-700.0));
    const V2 magic(6755399441055744.0);  // 1.5 · 2^52: adding it rounds to an integer
    const V2 shifted = x * V2(1.4426950408889634) + magic;
    const V2 n = shifted - magic;
    const V2 r = (x - n * V2(0.6931471803691238)) - n * V2(1.9082149292705877e-10);
    V2 p = V2(1.0 / 3628800.0);
    p = p * r + V2(1.0 / 362880.0);
    p = p * r + V2(1.0 / 40320.0);
    p = p * r + V2(1.0 / 5040.0);
    p = p * r + V2(1.0 / 720.0);
    p = p * r + V2(1.0 / 120.0);
    p = p * r + V2(1.0 / 24.0);
    p = p * r + V2(1.0 / 6.0);
    p = p * r + V2(0.5);
    p = p * r + V2(1.0);
    p = p * r + V2(1.0);
    const __m128i integer = _mm_sub_epi64(_mm_castpd_si128(shifted.v), _mm_castpd_si128(magic.v));
    const __m128i scaleBits = _mm_slli_epi64(_mm_add_epi64(integer, _mm_set1_epi64x(1023)), 52);
    return p * V2(_mm_castsi128_pd(scaleBits));
}

}  // namespace velmora::simd
