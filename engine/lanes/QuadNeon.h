#pragma once

// AArch64 Advanced SIMD: two doubles per register, fused multiply-add, a one-instruction bit
// select, and thirty-two registers.
#include <arm_neon.h>

#include <cstdint>

#include "engine/lanes/Lanes.h"

namespace velmora::lanes {

template <>
struct Traits<Neon> {
    static constexpr bool fused = true, oneStepSelect = true, valuesInMemory = false, coefficientLanes = true,
                          separatePasses = true, seriesFromMemory = true, integerLanes = true;
};

template <>
struct Pair<Neon> {
    float64x2_t v;
    Pair() = default;
    Pair(float64x2_t x) : v(x) {}
    explicit Pair(double x) : v(vdupq_n_f64(x)) {}
    static Pair load(const double* p) { return vld1q_f64(p); }
    // [lo, hi]: two values that go as InLanes.
    static Pair of(double lo, double hi) { return float64x2_t{lo, hi}; }
    void store(double* p) const { vst1q_f64(p, v); }
};

template <int lane>
struct InLane<Neon, lane> {
    float64x2_t pack;
    InLane(Pair<Neon> p) : pack(p.v) {}
};

// The registers as they are, but the compiler no longer knows their values: it cannot take a
// multiply by lane apart into a broadcast, which it would move out of the loop into a register
// of its own.
[[gnu::always_inline]] inline void opaque(Pair<Neon>& p) { asm("" : "+w"(p.v)); }
// An address the compiler cannot follow, so it keeps no register for what is there: each use
// loads it.
[[gnu::always_inline]] inline const double* opaque(const double* p) {
    asm("" : "+r"(p));
    return p;
}
template <class... Pairs>
[[gnu::always_inline]] inline void opaque(Pair<Neon>& first, Pairs&... rest) {
    opaque(first);
    opaque(rest...);
}

// Four lanes as two registers.
template <>
struct Quad<Neon> {
    float64x2_t a, b;  // lanes 0-1, lanes 2-3
    Quad() = default;
    Quad(float64x2_t lo, float64x2_t hi) : a(lo), b(hi) {}
    explicit Quad(double x) : a(vdupq_n_f64(x)), b(vdupq_n_f64(x)) {}
    static Quad load(const double* p) { return {vld1q_f64(p), vld1q_f64(p + 2)}; }
    static Quad loadUnaligned(const double* p) { return load(p); }
    void store(double* p) const {
        vst1q_f64(p, a);
        vst1q_f64(p + 2, b);
    }
    static Quad join(Pair<Neon> lo, Pair<Neon> hi) { return {lo.v, hi.v}; }
    Pair<Neon> lo() const { return a; }
    Pair<Neon> hi() const { return b; }
};

using PN = Pair<Neon>;
using QN = Quad<Neon>;

namespace neon {

[[gnu::always_inline]] inline uint64x2_t bits(float64x2_t x) { return vreinterpretq_u64_f64(x); }
[[gnu::always_inline]] inline float64x2_t fromBits(uint64x2_t x) { return vreinterpretq_f64_u64(x); }
[[gnu::always_inline]] inline float64x2_t blend(float64x2_t mask, float64x2_t t, float64x2_t f) {
    return vbslq_f64(bits(mask), t, f);
}
[[gnu::always_inline]] inline float64x2_t gt(float64x2_t x, float64x2_t y) { return fromBits(vcgtq_f64(x, y)); }
// x · y − z with one rounding: the negation of z − x · y is exact.
[[gnu::always_inline]] inline float64x2_t fms(float64x2_t x, float64x2_t y, float64x2_t z) {
    return vnegq_f64(vfmsq_f64(z, x, y));
}
// x (no sign bit set) with the sign bit of s: one bit select.
[[gnu::always_inline]] inline float64x2_t withSign(float64x2_t s, float64x2_t x) {
    return vbslq_f64(vdupq_n_u64(0x8000000000000000ULL), s, x);
}

}  // namespace neon

#define VELMORA_PN_OP(name, intrinsic) \
    [[gnu::always_inline]] inline PN name(PN x, PN y) { return intrinsic(x.v, y.v); }
#define VELMORA_QN_OP(name, intrinsic) \
    [[gnu::always_inline]] inline QN name(QN x, QN y) { return {intrinsic(x.a, y.a), intrinsic(x.b, y.b)}; }
#define VELMORA_NEON_OP(name, intrinsic) VELMORA_PN_OP(name, intrinsic) VELMORA_QN_OP(name, intrinsic)
VELMORA_NEON_OP(operator+, vaddq_f64)
VELMORA_NEON_OP(operator-, vsubq_f64)
VELMORA_NEON_OP(operator*, vmulq_f64)
VELMORA_NEON_OP(operator/, vdivq_f64)
VELMORA_NEON_OP(greater, neon::gt)
// As std::min(x, y) and std::max(x, y) for ordered values.
VELMORA_NEON_OP(min, vminq_f64)
VELMORA_NEON_OP(max, vmaxq_f64)
VELMORA_QN_OP(withSignOf, neon::withSign)  // y, with no sign bit set, with the sign bits of x
#undef VELMORA_NEON_OP
#undef VELMORA_QN_OP
#undef VELMORA_PN_OP

// [x0 y0 x2 y2] and [x1 y1 x3 y3].
[[gnu::always_inline]] inline QN lows(QN x, QN y) { return {vzip1q_f64(x.a, y.a), vzip1q_f64(x.b, y.b)}; }
[[gnu::always_inline]] inline QN highs(QN x, QN y) { return {vzip2q_f64(x.a, y.a), vzip2q_f64(x.b, y.b)}; }

// x · y + z, z − x · y and x · y − z, each rounded once.
[[gnu::always_inline]] inline PN mulAdd(PN x, PN y, PN z) { return vfmaq_f64(z.v, x.v, y.v); }
[[gnu::always_inline]] inline PN negMulAdd(PN x, PN y, PN z) { return vfmsq_f64(z.v, x.v, y.v); }
[[gnu::always_inline]] inline QN mulAdd(QN x, QN y, QN z) {
    return {vfmaq_f64(z.a, x.a, y.a), vfmaq_f64(z.b, x.b, y.b)};
}
[[gnu::always_inline]] inline QN negMulAdd(QN x, QN y, QN z) {
    return {vfmsq_f64(z.a, x.a, y.a), vfmsq_f64(z.b, x.b, y.b)};
}
[[gnu::always_inline]] inline QN mulSub(QN x, QN y, QN z) {
    return {neon::fms(x.a, y.a, z.a), neon::fms(x.b, y.b, z.b)};
}

// The same with one factor a lane of a register.
template <int n>
[[gnu::always_inline]] inline PN operator*(InLane<Neon, n> c, PN x) {
    return vmulq_laneq_f64(x.v, c.pack, n);
}
template <int n>
[[gnu::always_inline]] inline PN mulAdd(InLane<Neon, n> c, PN x, PN z) {
    return vfmaq_laneq_f64(z.v, x.v, c.pack, n);
}
template <int n>
[[gnu::always_inline]] inline PN mulAdd(PN x, InLane<Neon, n> c, PN z) {
    return vfmaq_laneq_f64(z.v, x.v, c.pack, n);
}
template <int n>
[[gnu::always_inline]] inline PN negMulAdd(InLane<Neon, n> c, PN x, PN z) {
    return vfmsq_laneq_f64(z.v, x.v, c.pack, n);
}

[[gnu::always_inline]] inline QN abs(QN x) { return {vabsq_f64(x.a), vabsq_f64(x.b)}; }
[[gnu::always_inline]] inline QN sqrt(QN x) { return {vsqrtq_f64(x.a), vsqrtq_f64(x.b)}; }
[[gnu::always_inline]] inline PN select(PN mask, PN t, PN f) { return neon::blend(mask.v, t.v, f.v); }
[[gnu::always_inline]] inline QN select(QN mask, QN t, QN f) {
    return {neon::blend(mask.a, t.a, f.a), neon::blend(mask.b, t.b, f.b)};
}

// Bit-level pieces of the logarithm and exponential.
[[gnu::always_inline]] inline QN andBits(QN x, std::uint64_t m) {
    const uint64x2_t k = vdupq_n_u64(m);
    return {neon::fromBits(vandq_u64(neon::bits(x.a), k)), neon::fromBits(vandq_u64(neon::bits(x.b), k))};
}
[[gnu::always_inline]] inline QN orBits(QN x, std::uint64_t m) {
    const uint64x2_t k = vdupq_n_u64(m);
    return {neon::fromBits(vorrq_u64(neon::bits(x.a), k)), neon::fromBits(vorrq_u64(neon::bits(x.b), k))};
}
template <int n>
[[gnu::always_inline]] inline QN shiftRightBits(QN x) {
    return {neon::fromBits(vshrq_n_u64(neon::bits(x.a), n)), neon::fromBits(vshrq_n_u64(neon::bits(x.b), n))};
}
template <int n>
[[gnu::always_inline]] inline QN shiftLeftBits(QN x) {
    return {neon::fromBits(vshlq_n_u64(neon::bits(x.a), n)), neon::fromBits(vshlq_n_u64(neon::bits(x.b), n))};
}
[[gnu::always_inline]] inline QN subBits(QN x, QN y) {
    return {neon::fromBits(vsubq_u64(neon::bits(x.a), neon::bits(y.a))),
            neon::fromBits(vsubq_u64(neon::bits(x.b), neon::bits(y.b)))};
}
template <int n>
[[gnu::always_inline]] inline QN shiftRightSigned(QN x) {
    return {vreinterpretq_f64_s64(vshrq_n_s64(vreinterpretq_s64_f64(x.a), n)),
            vreinterpretq_f64_s64(vshrq_n_s64(vreinterpretq_s64_f64(x.b), n))};
}
// Each lane's bits as a signed integer, converted to the double of that value.
[[gnu::always_inline]] inline QN integersAsDoubles(QN x) {
    return {vcvtq_f64_s64(vreinterpretq_s64_f64(x.a)), vcvtq_f64_s64(vreinterpretq_s64_f64(x.b))};
}
[[gnu::always_inline]] inline QN addBits(QN x, QN y) {
    return {neon::fromBits(vaddq_u64(neon::bits(x.a), neon::bits(y.a))),
            neon::fromBits(vaddq_u64(neon::bits(x.b), neon::bits(y.b)))};
}

// Four input samples with every NaN or infinity replaced by 0: a broken source upstream must
// not poison the filter states (the sample counts as silence).
[[gnu::always_inline]] inline float32x4_t finiteOrZero(float32x4_t x) {
    const uint32x4_t finite = vcltq_f32(vabsq_f32(x), vdupq_n_f32(__builtin_inff()));
    return vreinterpretq_f32_u32(vandq_u32(vreinterpretq_u32_f32(x), finite));
}

// Four frames of left and right (zeros without right) as [L0 R0 L1 R1], [L2 R2 L3 R3];
// samples that are not finite read as 0.
[[gnu::always_inline]] inline void loadFrames(const float* left, const float* right, QN& f01, QN& f23) {
    const float32x4_t l = finiteOrZero(vld1q_f32(left));
    const float32x4_t r = right ? finiteOrZero(vld1q_f32(right)) : vdupq_n_f32(0.0f);
    const float32x4_t lr01 = vzip1q_f32(l, r);  // L0 R0 L1 R1
    const float32x4_t lr23 = vzip2q_f32(l, r);
    f01 = {vcvt_f64_f32(vget_low_f32(lr01)), vcvt_high_f64_f32(lr01)};
    f23 = {vcvt_f64_f32(vget_low_f32(lr23)), vcvt_high_f64_f32(lr23)};
}

// Two frames each of two quads [L0 R0 L1 R1], [L2 R2 L3 R3] as floats into left and right.
[[gnu::always_inline]] inline void storeFloats(QN f01, QN f23, float* left, float* right) {
    const float32x4_t p0 = vcvt_high_f32_f64(vcvt_f32_f64(f01.a), f01.b);  // L0 R0 L1 R1
    const float32x4_t p1 = vcvt_high_f32_f64(vcvt_f32_f64(f23.a), f23.b);  // L2 R2 L3 R3
    vst1q_f32(left, vuzp1q_f32(p0, p1));
    if (right) vst1q_f32(right, vuzp2q_f32(p0, p1));
}

}  // namespace velmora::lanes

// The namespace of StagedKernel.h's copy for these lanes.
#define VELMORA_STAGED_NAMESPACE neon
