#pragma once

// What the x86-64 instruction sets share: stereo pairs in one SSE2 register.
#include <emmintrin.h>

#include <type_traits>

#include "engine/lanes/Lanes.h"

namespace velmora::lanes {

template <class I>
concept X86 = std::is_same_v<I, Sse2> || std::is_same_v<I, Avx2>;

// Four input samples with every NaN or infinity replaced by 0: a broken source upstream must
// not poison the filter states (the sample counts as silence).
template <X86 I>
[[gnu::always_inline]] inline __m128 finiteOrZero(__m128 x) {
    const __m128 magnitude = _mm_and_ps(x, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)));
    return _mm_and_ps(x, _mm_cmplt_ps(magnitude, _mm_set1_ps(__builtin_inff())));
}

template <X86 I>
struct Pair<I> {
    __m128d v;
    Pair() = default;
    Pair(__m128d x) : v(x) {}
    explicit Pair(double x) : v(_mm_set1_pd(x)) {}
    static Pair load(const double* p) { return _mm_load_pd(p); }
    void store(double* p) const { _mm_store_pd(p, v); }
};

#define VELMORA_PAIR_OP(op, intrinsic)                                        \
    template <X86 I>                                                          \
    [[gnu::always_inline]] inline Pair<I> operator op(Pair<I> a, Pair<I> b) { \
        return intrinsic(a.v, b.v);                                           \
    }
VELMORA_PAIR_OP(+, _mm_add_pd)
VELMORA_PAIR_OP(-, _mm_sub_pd)
VELMORA_PAIR_OP(*, _mm_mul_pd)
VELMORA_PAIR_OP(/, _mm_div_pd)
#undef VELMORA_PAIR_OP

// As std::min(a, b) and std::max(a, b) for ordered values.
template <X86 I>
[[gnu::always_inline]] inline Pair<I> min(Pair<I> a, Pair<I> b) {
    return _mm_min_pd(b.v, a.v);
}
template <X86 I>
[[gnu::always_inline]] inline Pair<I> max(Pair<I> a, Pair<I> b) {
    return _mm_max_pd(b.v, a.v);
}
template <X86 I>
[[gnu::always_inline]] inline Pair<I> greater(Pair<I> a, Pair<I> b) {
    return _mm_cmpgt_pd(a.v, b.v);
}
template <X86 I>
[[gnu::always_inline]] inline Pair<I> select(Pair<I> mask, Pair<I> ifTrue, Pair<I> ifFalse) {
    return _mm_or_pd(_mm_and_pd(mask.v, ifTrue.v), _mm_andnot_pd(mask.v, ifFalse.v));
}

}  // namespace velmora::lanes
