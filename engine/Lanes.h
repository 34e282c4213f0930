#pragma once

#include <emmintrin.h>

namespace velmora::lanes {

// Instruction-set tags. Every lane type is a template on one of them, so code built for
// different instruction sets works on different types, has different symbols, and the linker
// can never hand an AVX2 copy to the baseline path.
struct Sse2 {};
struct Avx2 {};

// Four doubles: two stereo frames, or one frame's left/right pairs of two bands. Defined per
// instruction set in QuadSse2.h and QuadAvx2.h.
template <class Isa>
struct Quad;

// Four input samples with every NaN or infinity replaced by 0: a broken source upstream must
// not poison the filter states (the sample counts as silence).
template <class Isa>
[[gnu::always_inline]] inline __m128 finiteOrZero(__m128 x) {
    const __m128 magnitude = _mm_and_ps(x, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)));
    return _mm_and_ps(x, _mm_cmplt_ps(magnitude, _mm_set1_ps(__builtin_inff())));
}

// One stereo frame: lane 0 left, lane 1 right.
template <class Isa>
struct Pair {
    __m128d v;
    Pair() = default;
    Pair(__m128d x) : v(x) {}
    explicit Pair(double x) : v(_mm_set1_pd(x)) {}
    static Pair load(const double* p) { return _mm_load_pd(p); }
    void store(double* p) const { _mm_store_pd(p, v); }
};

#define VELMORA_PAIR_OP(op, intrinsic)                                                   \
    template <class I>                                                                   \
    [[gnu::always_inline]] inline Pair<I> operator op(Pair<I> a, Pair<I> b) {            \
        return intrinsic(a.v, b.v);                                                      \
    }
VELMORA_PAIR_OP(+, _mm_add_pd)
VELMORA_PAIR_OP(-, _mm_sub_pd)
VELMORA_PAIR_OP(*, _mm_mul_pd)
VELMORA_PAIR_OP(/, _mm_div_pd)
#undef VELMORA_PAIR_OP

// As std::min(a, b) and std::max(a, b) for ordered values.
template <class I>
[[gnu::always_inline]] inline Pair<I> min(Pair<I> a, Pair<I> b) { return _mm_min_pd(b.v, a.v); }
template <class I>
[[gnu::always_inline]] inline Pair<I> max(Pair<I> a, Pair<I> b) { return _mm_max_pd(b.v, a.v); }
template <class I>
[[gnu::always_inline]] inline Pair<I> greater(Pair<I> a, Pair<I> b) { return _mm_cmpgt_pd(a.v, b.v); }
template <class I>
[[gnu::always_inline]] inline Pair<I> select(Pair<I> mask, Pair<I> ifTrue, Pair<I> ifFalse) {
    return _mm_or_pd(_mm_and_pd(mask.v, ifTrue.v), _mm_andnot_pd(mask.v, ifFalse.v));
}
// Lane 0 of a and of b, and lane 1 of a and of b.
template <class I>
[[gnu::always_inline]] inline Pair<I> lows(Pair<I> a, Pair<I> b) { return _mm_unpacklo_pd(a.v, b.v); }
template <class I>
[[gnu::always_inline]] inline Pair<I> highs(Pair<I> a, Pair<I> b) { return _mm_unpackhi_pd(a.v, b.v); }

}  // namespace velmora::lanes
