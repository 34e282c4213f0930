#pragma once

#include <emmintrin.h>

namespace velmora::simd {

// Two doubles side by side: lane 0 is the left channel, lane 1 the right. SSE2 is part of
// the x86-64 baseline, so this needs no run-time dispatch.
struct V2 {
    __m128d v;
    V2() = default;
    V2(__m128d x) : v(x) {}
    explicit V2(double x) : v(_mm_set1_pd(x)) {}
    static V2 lanes(double l0, double l1) { return _mm_set_pd(l1, l0); }
    double lane0() const { return _mm_cvtsd_f64(v); }
    double lane1() const { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }
};

inline V2 operator+(V2 a, V2 b) { return _mm_add_pd(a.v, b.v); }
inline V2 operator-(V2 a, V2 b) { return _mm_sub_pd(a.v, b.v); }
inline V2 operator*(V2 a, V2 b) { return _mm_mul_pd(a.v, b.v); }
inline V2 operator/(V2 a, V2 b) { return _mm_div_pd(a.v, b.v); }
inline V2 operator-(V2 a) { return _mm_xor_pd(a.v, _mm_set1_pd(-0.0)); }

inline V2 abs(V2 a) { return _mm_andnot_pd(_mm_set1_pd(-0.0), a.v); }
inline V2 sqrt(V2 a) { return _mm_sqrt_pd(a.v); }
// As std::min(a, b) and std::max(a, b) for ordered values.
inline V2 min(V2 a, V2 b) { return _mm_min_pd(b.v, a.v); }
inline V2 max(V2 a, V2 b) { return _mm_max_pd(b.v, a.v); }

// Comparison masks and selection.
inline V2 greater(V2 a, V2 b) { return _mm_cmpgt_pd(a.v, b.v); }
inline V2 less(V2 a, V2 b) { return _mm_cmplt_pd(a.v, b.v); }
inline bool any(V2 mask) { return _mm_movemask_pd(mask.v) != 0; }
inline V2 select(V2 mask, V2 ifTrue, V2 ifFalse) {
    return _mm_or_pd(_mm_and_pd(mask.v, ifTrue.v), _mm_andnot_pd(mask.v, ifFalse.v));
}
// Negates the lanes where mask is set.
inline V2 negateWhere(V2 mask, V2 a) { return _mm_xor_pd(a.v, _mm_and_pd(mask.v, _mm_set1_pd(-0.0))); }

}  // namespace velmora::simd
