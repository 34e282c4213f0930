#pragma once

// Only for translation units compiled with -mavx2 -mfma.
#include <immintrin.h>

#include <cstdint>

#include "engine/lanes/LanesX86.h"

namespace velmora::lanes {

template <>
struct Traits<Avx2> {
    static constexpr bool fused = true, oneStepSelect = true, valuesInMemory = false, coefficientLanes = false,
                          separatePasses = false, seriesFromMemory = false, integerLanes = false;
};

// Four lanes in one AVX register.
template <>
struct Quad<Avx2> {
    __m256d v;
    Quad() = default;
    Quad(__m256d x) : v(x) {}
    explicit Quad(double x) : v(_mm256_set1_pd(x)) {}
    static Quad load(const double* p) { return _mm256_load_pd(p); }
    static Quad loadUnaligned(const double* p) { return _mm256_loadu_pd(p); }
    void store(double* p) const { _mm256_store_pd(p, v); }
    static Quad join(Pair<Avx2> lo, Pair<Avx2> hi) { return _mm256_set_m128d(hi.v, lo.v); }
    Pair<Avx2> lo() const { return _mm256_castpd256_pd128(v); }
    Pair<Avx2> hi() const { return _mm256_extractf128_pd(v, 1); }
};

using Q4 = Quad<Avx2>;

#define VELMORA_Q4_OP(name, intrinsic) \
    [[gnu::always_inline]] inline Q4 name(Q4 x, Q4 y) { return intrinsic(x.v, y.v); }
VELMORA_Q4_OP(operator+, _mm256_add_pd)
VELMORA_Q4_OP(operator-, _mm256_sub_pd)
VELMORA_Q4_OP(operator*, _mm256_mul_pd)
VELMORA_Q4_OP(operator/, _mm256_div_pd)
VELMORA_Q4_OP(lows, _mm256_unpacklo_pd)
VELMORA_Q4_OP(highs, _mm256_unpackhi_pd)
#undef VELMORA_Q4_OP

[[gnu::always_inline]] inline Q4 greater(Q4 x, Q4 y) { return _mm256_cmp_pd(x.v, y.v, _CMP_GT_OQ); }
[[gnu::always_inline]] inline Q4 less(Q4 x, Q4 y) { return _mm256_cmp_pd(x.v, y.v, _CMP_LT_OQ); }
// As std::min(x, y) and std::max(x, y) for ordered values.
[[gnu::always_inline]] inline Q4 min(Q4 x, Q4 y) { return _mm256_min_pd(y.v, x.v); }
[[gnu::always_inline]] inline Q4 max(Q4 x, Q4 y) { return _mm256_max_pd(y.v, x.v); }
// x · y + z, rounded once.
[[gnu::always_inline]] inline Q4 mulAdd(Q4 x, Q4 y, Q4 z) { return _mm256_fmadd_pd(x.v, y.v, z.v); }
// z − x · y and x · y − z, rounded once.
[[gnu::always_inline]] inline Q4 negMulAdd(Q4 x, Q4 y, Q4 z) { return _mm256_fnmadd_pd(x.v, y.v, z.v); }
[[gnu::always_inline]] inline Q4 mulSub(Q4 x, Q4 y, Q4 z) { return _mm256_fmsub_pd(x.v, y.v, z.v); }
[[gnu::always_inline]] inline Q4 abs(Q4 x) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), x.v); }
[[gnu::always_inline]] inline Q4 sqrt(Q4 x) { return _mm256_sqrt_pd(x.v); }
[[gnu::always_inline]] inline Q4 select(Q4 mask, Q4 t, Q4 f) { return _mm256_blendv_pd(f.v, t.v, mask.v); }
[[gnu::always_inline]] inline bool any(Q4 mask) { return _mm256_movemask_pd(mask.v) != 0; }
// Gives x the sign bits of s.
[[gnu::always_inline]] inline Q4 withSignOf(Q4 s, Q4 x) {
    return _mm256_or_pd(x.v, _mm256_and_pd(s.v, _mm256_set1_pd(-0.0)));
}

// The same for one stereo frame.
[[gnu::always_inline]] inline Pair<Avx2> mulAdd(Pair<Avx2> x, Pair<Avx2> y, Pair<Avx2> z) {
    return _mm_fmadd_pd(x.v, y.v, z.v);
}
[[gnu::always_inline]] inline Pair<Avx2> negMulAdd(Pair<Avx2> x, Pair<Avx2> y, Pair<Avx2> z) {
    return _mm_fnmadd_pd(x.v, y.v, z.v);
}

// Bit-level pieces of the logarithm and exponential.
[[gnu::always_inline]] inline Q4 andBits(Q4 x, std::uint64_t m) {
    return _mm256_and_pd(x.v, _mm256_castsi256_pd(_mm256_set1_epi64x(static_cast<long long>(m))));
}
[[gnu::always_inline]] inline Q4 orBits(Q4 x, std::uint64_t m) {
    return _mm256_or_pd(x.v, _mm256_castsi256_pd(_mm256_set1_epi64x(static_cast<long long>(m))));
}
template <int n>
[[gnu::always_inline]] inline Q4 shiftRightBits(Q4 x) {
    return _mm256_castsi256_pd(_mm256_srli_epi64(_mm256_castpd_si256(x.v), n));
}
template <int n>
[[gnu::always_inline]] inline Q4 shiftLeftBits(Q4 x) {
    return _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_castpd_si256(x.v), n));
}
[[gnu::always_inline]] inline Q4 addBits(Q4 x, Q4 y) {
    return _mm256_castsi256_pd(_mm256_add_epi64(_mm256_castpd_si256(x.v), _mm256_castpd_si256(y.v)));
}

// Four frames of left and right (zeros without right) as [L0 R0 L1 R1], [L2 R2 L3 R3];
// samples that are not finite read as 0.
[[gnu::always_inline]] inline void loadFrames(const float* left, const float* right, Q4& f01, Q4& f23) {
    const __m128 l = finiteOrZero<Avx2>(_mm_loadu_ps(left));
    const __m128 r = right ? finiteOrZero<Avx2>(_mm_loadu_ps(right)) : _mm_setzero_ps();
    f01 = _mm256_cvtps_pd(_mm_unpacklo_ps(l, r));
    f23 = _mm256_cvtps_pd(_mm_unpackhi_ps(l, r));
}

// Two frames each of two quads [L0 R0 L1 R1], [L2 R2 L3 R3] as floats into left and right.
[[gnu::always_inline]] inline void storeFloats(Q4 f01, Q4 f23, float* left, float* right) {
    const __m128 p0 = _mm256_cvtpd_ps(f01.v);  // L0 R0 L1 R1
    const __m128 p1 = _mm256_cvtpd_ps(f23.v);  // L2 R2 L3 R3
    _mm_storeu_ps(left, _mm_shuffle_ps(p0, p1, _MM_SHUFFLE(2, 0, 2, 0)));
    if (right) _mm_storeu_ps(right, _mm_shuffle_ps(p0, p1, _MM_SHUFFLE(3, 1, 3, 1)));
}

}  // namespace velmora::lanes

// The namespace of StagedKernel.h's copy for these lanes.
#define VELMORA_STAGED_NAMESPACE avx2
