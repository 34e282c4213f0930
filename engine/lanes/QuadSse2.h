#pragma once

#include <cstdint>

#include "engine/lanes/LanesX86.h"

namespace velmora::lanes {

template <>
struct Traits<Sse2> {
    static constexpr bool fused = false, oneStepSelect = false, valuesInMemory = true, coefficientLanes = false,
                          separatePasses = false, seriesFromMemory = false, integerLanes = false;
};

// The x86-64 baseline: four lanes as two SSE2 registers.
template <>
struct Quad<Sse2> {
    __m128d a, b;  // lanes 0-1, lanes 2-3
    Quad() = default;
    Quad(__m128d lo, __m128d hi) : a(lo), b(hi) {}
    explicit Quad(double x) : a(_mm_set1_pd(x)), b(_mm_set1_pd(x)) {}
    static Quad load(const double* p) { return {_mm_load_pd(p), _mm_load_pd(p + 2)}; }
    static Quad loadUnaligned(const double* p) { return {_mm_loadu_pd(p), _mm_loadu_pd(p + 2)}; }
    void store(double* p) const {
        _mm_store_pd(p, a);
        _mm_store_pd(p + 2, b);
    }
    static Quad join(Pair<Sse2> lo, Pair<Sse2> hi) { return {lo.v, hi.v}; }
    Pair<Sse2> lo() const { return a; }
    Pair<Sse2> hi() const { return b; }
};

using Q2 = Quad<Sse2>;

#define VELMORA_Q2_OP(name, intrinsic) \
    [[gnu::always_inline]] inline Q2 name(Q2 x, Q2 y) { return {intrinsic(x.a, y.a), intrinsic(x.b, y.b)}; }
VELMORA_Q2_OP(operator+, _mm_add_pd)
VELMORA_Q2_OP(operator-, _mm_sub_pd)
VELMORA_Q2_OP(operator*, _mm_mul_pd)
VELMORA_Q2_OP(operator/, _mm_div_pd)
VELMORA_Q2_OP(greater, _mm_cmpgt_pd)
VELMORA_Q2_OP(less, _mm_cmplt_pd)
VELMORA_Q2_OP(lows, _mm_unpacklo_pd)
VELMORA_Q2_OP(highs, _mm_unpackhi_pd)
#undef VELMORA_Q2_OP

// As std::min(x, y) and std::max(x, y) for ordered values.
[[gnu::always_inline]] inline Q2 min(Q2 x, Q2 y) { return {_mm_min_pd(y.a, x.a), _mm_min_pd(y.b, x.b)}; }
[[gnu::always_inline]] inline Q2 max(Q2 x, Q2 y) { return {_mm_max_pd(y.a, x.a), _mm_max_pd(y.b, x.b)}; }
// x · y + z; without FMA in the baseline, rounded twice.
[[gnu::always_inline]] inline Q2 mulAdd(Q2 x, Q2 y, Q2 z) { return x * y + z; }
// z − x · y and x · y − z, likewise.
[[gnu::always_inline]] inline Q2 negMulAdd(Q2 x, Q2 y, Q2 z) { return z - x * y; }
[[gnu::always_inline]] inline Q2 mulSub(Q2 x, Q2 y, Q2 z) { return x * y - z; }
[[gnu::always_inline]] inline Q2 abs(Q2 x) {
    const __m128d sign = _mm_set1_pd(-0.0);
    return {_mm_andnot_pd(sign, x.a), _mm_andnot_pd(sign, x.b)};
}
[[gnu::always_inline]] inline Q2 sqrt(Q2 x) { return {_mm_sqrt_pd(x.a), _mm_sqrt_pd(x.b)}; }
[[gnu::always_inline]] inline Q2 select(Q2 mask, Q2 t, Q2 f) {
    return {_mm_or_pd(_mm_and_pd(mask.a, t.a), _mm_andnot_pd(mask.a, f.a)),
            _mm_or_pd(_mm_and_pd(mask.b, t.b), _mm_andnot_pd(mask.b, f.b))};
}
[[gnu::always_inline]] inline bool any(Q2 mask) { return _mm_movemask_pd(_mm_or_pd(mask.a, mask.b)) != 0; }
// Gives x the sign bits of s.
[[gnu::always_inline]] inline Q2 withSignOf(Q2 s, Q2 x) {
    const __m128d sign = _mm_set1_pd(-0.0);
    return {_mm_or_pd(x.a, _mm_and_pd(s.a, sign)), _mm_or_pd(x.b, _mm_and_pd(s.b, sign))};
}

// x where mask is set, else zero: a select with zero costs one instruction instead of three.
[[gnu::always_inline]] inline Q2 maskBits(Q2 mask, Q2 x) { return {_mm_and_pd(mask.a, x.a), _mm_and_pd(mask.b, x.b)}; }

// The same for one stereo frame.
[[gnu::always_inline]] inline Pair<Sse2> mulAdd(Pair<Sse2> x, Pair<Sse2> y, Pair<Sse2> z) { return x * y + z; }
[[gnu::always_inline]] inline Pair<Sse2> negMulAdd(Pair<Sse2> x, Pair<Sse2> y, Pair<Sse2> z) { return z - x * y; }

// Bit-level pieces of the logarithm and exponential.
[[gnu::always_inline]] inline Q2 andBits(Q2 x, std::uint64_t m) {
    const __m128d k = _mm_castsi128_pd(_mm_set1_epi64x(static_cast<long long>(m)));
    return {_mm_and_pd(x.a, k), _mm_and_pd(x.b, k)};
}
[[gnu::always_inline]] inline Q2 orBits(Q2 x, std::uint64_t m) {
    const __m128d k = _mm_castsi128_pd(_mm_set1_epi64x(static_cast<long long>(m)));
    return {_mm_or_pd(x.a, k), _mm_or_pd(x.b, k)};
}
template <int n>
[[gnu::always_inline]] inline Q2 shiftRightBits(Q2 x) {
    return {_mm_castsi128_pd(_mm_srli_epi64(_mm_castpd_si128(x.a), n)),
            _mm_castsi128_pd(_mm_srli_epi64(_mm_castpd_si128(x.b), n))};
}
template <int n>
[[gnu::always_inline]] inline Q2 shiftLeftBits(Q2 x) {
    return {_mm_castsi128_pd(_mm_slli_epi64(_mm_castpd_si128(x.a), n)),
            _mm_castsi128_pd(_mm_slli_epi64(_mm_castpd_si128(x.b), n))};
}
[[gnu::always_inline]] inline Q2 addBits(Q2 x, Q2 y) {
    return {_mm_castsi128_pd(_mm_add_epi64(_mm_castpd_si128(x.a), _mm_castpd_si128(y.a))),
            _mm_castsi128_pd(_mm_add_epi64(_mm_castpd_si128(x.b), _mm_castpd_si128(y.b)))};
}

// Four frames of left and right (zeros without right) as [L0 R0 L1 R1], [L2 R2 L3 R3];
// samples that are not finite read as 0.
[[gnu::always_inline]] inline void loadFrames(const float* left, const float* right, Q2& f01, Q2& f23) {
    const __m128 l = finiteOrZero<Sse2>(_mm_loadu_ps(left));
    const __m128 r = right ? finiteOrZero<Sse2>(_mm_loadu_ps(right)) : _mm_setzero_ps();
    const __m128 lr01 = _mm_unpacklo_ps(l, r);  // L0 R0 L1 R1
    const __m128 lr23 = _mm_unpackhi_ps(l, r);
    f01 = {_mm_cvtps_pd(lr01), _mm_cvtps_pd(_mm_movehl_ps(lr01, lr01))};
    f23 = {_mm_cvtps_pd(lr23), _mm_cvtps_pd(_mm_movehl_ps(lr23, lr23))};
}

// Two frames each of two quads [L0 R0 L1 R1], [L2 R2 L3 R3] as floats into left and right.
[[gnu::always_inline]] inline void storeFloats(Q2 f01, Q2 f23, float* left, float* right) {
    const __m128 p0 = _mm_movelh_ps(_mm_cvtpd_ps(f01.a), _mm_cvtpd_ps(f01.b));  // L0 R0 L1 R1
    const __m128 p1 = _mm_movelh_ps(_mm_cvtpd_ps(f23.a), _mm_cvtpd_ps(f23.b));  // L2 R2 L3 R3
    _mm_storeu_ps(left, _mm_shuffle_ps(p0, p1, _MM_SHUFFLE(2, 0, 2, 0)));
    if (right) _mm_storeu_ps(right, _mm_shuffle_ps(p0, p1, _MM_SHUFFLE(3, 1, 3, 1)));
}

}  // namespace velmora::lanes

// The namespace of StagedKernel.h's copy for these lanes.
#define VELMORA_STAGED_NAMESPACE sse2
