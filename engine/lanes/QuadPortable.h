#pragma once

// Lanes for any processor, in GCC's and Clang's generic vectors: the compiler maps them to the
// processor's vector instructions where it has them and to scalar code where not. No fused
// steps and no one-instruction select are assumed.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/lanes/Lanes.h"

namespace velmora::lanes {

namespace portable {

using Doubles = double __attribute__((vector_size(16)));
using Bits = std::uint64_t __attribute__((vector_size(16)));

[[gnu::always_inline]] inline Bits bits(Doubles x) { return reinterpret_cast<Bits>(x); }
[[gnu::always_inline]] inline Doubles fromBits(Bits x) { return reinterpret_cast<Doubles>(x); }
[[gnu::always_inline]] inline Doubles loadDoubles(const double* p) {
    Doubles x;
    std::memcpy(&x, p, sizeof x);
    return x;
}
[[gnu::always_inline]] inline void storeDoubles(double* p, Doubles x) { std::memcpy(p, &x, sizeof x); }
[[gnu::always_inline]] inline Doubles blend(Doubles mask, Doubles t, Doubles f) {
    return fromBits((bits(mask) & bits(t)) | (~bits(mask) & bits(f)));
}
[[gnu::always_inline]] inline Doubles gt(Doubles x, Doubles y) { return reinterpret_cast<Doubles>(x > y); }
// As std::min(x, y) and std::max(x, y) for ordered values.
[[gnu::always_inline]] inline Doubles min(Doubles x, Doubles y) { return blend(gt(x, y), y, x); }
[[gnu::always_inline]] inline Doubles max(Doubles x, Doubles y) { return blend(gt(y, x), y, x); }
[[gnu::always_inline]] inline Doubles add(Doubles x, Doubles y) { return x + y; }
[[gnu::always_inline]] inline Doubles sub(Doubles x, Doubles y) { return x - y; }
[[gnu::always_inline]] inline Doubles mul(Doubles x, Doubles y) { return x * y; }
[[gnu::always_inline]] inline Doubles div(Doubles x, Doubles y) { return x / y; }
// Gives x the sign bits of s.
[[gnu::always_inline]] inline Doubles withSign(Doubles s, Doubles x) {
    return fromBits(bits(x) | (bits(s) & Bits{0x8000000000000000ULL, 0x8000000000000000ULL}));
}

}  // namespace portable

template <>
struct Traits<Portable> {
    static constexpr bool fused = false, oneStepSelect = false, valuesInMemory = false, coefficientLanes = false,
                          separatePasses = false, seriesFromMemory = false, integerLanes = false;
};

template <>
struct Pair<Portable> {
    portable::Doubles v;
    Pair() = default;
    Pair(portable::Doubles x) : v(x) {}
    explicit Pair(double x) : v(portable::Doubles{x, x}) {}
    static Pair load(const double* p) { return portable::loadDoubles(p); }
    void store(double* p) const { portable::storeDoubles(p, v); }
};

// Four lanes as two pairs.
template <>
struct Quad<Portable> {
    portable::Doubles a, b;  // lanes 0-1, lanes 2-3
    Quad() = default;
    Quad(portable::Doubles lo, portable::Doubles hi) : a(lo), b(hi) {}
    explicit Quad(double x) : a(portable::Doubles{x, x}), b(portable::Doubles{x, x}) {}
    static Quad load(const double* p) { return {portable::loadDoubles(p), portable::loadDoubles(p + 2)}; }
    static Quad loadUnaligned(const double* p) { return load(p); }
    void store(double* p) const {
        portable::storeDoubles(p, a);
        portable::storeDoubles(p + 2, b);
    }
    static Quad join(Pair<Portable> lo, Pair<Portable> hi) { return {lo.v, hi.v}; }
    Pair<Portable> lo() const { return a; }
    Pair<Portable> hi() const { return b; }
};

using PG = Pair<Portable>;
using QG = Quad<Portable>;

#define VELMORA_PG_OP(name, f) \
    [[gnu::always_inline]] inline PG name(PG x, PG y) { return portable::f(x.v, y.v); }
#define VELMORA_QG_OP(name, f) \
    [[gnu::always_inline]] inline QG name(QG x, QG y) { return {portable::f(x.a, y.a), portable::f(x.b, y.b)}; }
#define VELMORA_PORTABLE_OP(name, f) VELMORA_PG_OP(name, f) VELMORA_QG_OP(name, f)
VELMORA_PORTABLE_OP(operator+, add)
VELMORA_PORTABLE_OP(operator-, sub)
VELMORA_PORTABLE_OP(operator*, mul)
VELMORA_PORTABLE_OP(operator/, div)
VELMORA_PORTABLE_OP(greater, gt)
VELMORA_PORTABLE_OP(min, min)
VELMORA_PORTABLE_OP(max, max)
VELMORA_QG_OP(withSignOf, withSign)  // y with the sign bits of x
#undef VELMORA_PORTABLE_OP
#undef VELMORA_QG_OP
#undef VELMORA_PG_OP

// [x0 y0 x2 y2] and [x1 y1 x3 y3].
[[gnu::always_inline]] inline QG lows(QG x, QG y) {
    return {portable::Doubles{x.a[0], y.a[0]}, portable::Doubles{x.b[0], y.b[0]}};
}
[[gnu::always_inline]] inline QG highs(QG x, QG y) {
    return {portable::Doubles{x.a[1], y.a[1]}, portable::Doubles{x.b[1], y.b[1]}};
}

// x · y + z, z − x · y and x · y − z, each rounded twice like the scalar definition.
[[gnu::always_inline]] inline PG mulAdd(PG x, PG y, PG z) { return x * y + z; }
[[gnu::always_inline]] inline PG negMulAdd(PG x, PG y, PG z) { return z - x * y; }
[[gnu::always_inline]] inline QG mulAdd(QG x, QG y, QG z) { return x * y + z; }
[[gnu::always_inline]] inline QG negMulAdd(QG x, QG y, QG z) { return z - x * y; }
[[gnu::always_inline]] inline QG mulSub(QG x, QG y, QG z) { return x * y - z; }

[[gnu::always_inline]] inline QG abs(QG x) {
    const portable::Bits magnitude{0x7FFFFFFFFFFFFFFFULL, 0x7FFFFFFFFFFFFFFFULL};
    return {portable::fromBits(portable::bits(x.a) & magnitude), portable::fromBits(portable::bits(x.b) & magnitude)};
}
[[gnu::always_inline]] inline QG sqrt(QG x) {
    return {portable::Doubles{std::sqrt(x.a[0]), std::sqrt(x.a[1])},
            portable::Doubles{std::sqrt(x.b[0]), std::sqrt(x.b[1])}};
}
[[gnu::always_inline]] inline PG select(PG mask, PG t, PG f) { return portable::blend(mask.v, t.v, f.v); }
[[gnu::always_inline]] inline QG select(QG mask, QG t, QG f) {
    return {portable::blend(mask.a, t.a, f.a), portable::blend(mask.b, t.b, f.b)};
}
// x where mask is set, else zero.
[[gnu::always_inline]] inline QG maskBits(QG mask, QG x) {
    return {portable::fromBits(portable::bits(mask.a) & portable::bits(x.a)),
            portable::fromBits(portable::bits(mask.b) & portable::bits(x.b))};
}

// Bit-level pieces of the logarithm and exponential.
[[gnu::always_inline]] inline QG andBits(QG x, std::uint64_t m) {
    const portable::Bits k{m, m};
    return {portable::fromBits(portable::bits(x.a) & k), portable::fromBits(portable::bits(x.b) & k)};
}
[[gnu::always_inline]] inline QG orBits(QG x, std::uint64_t m) {
    const portable::Bits k{m, m};
    return {portable::fromBits(portable::bits(x.a) | k), portable::fromBits(portable::bits(x.b) | k)};
}
template <int n>
[[gnu::always_inline]] inline QG shiftRightBits(QG x) {
    return {portable::fromBits(portable::bits(x.a) >> n), portable::fromBits(portable::bits(x.b) >> n)};
}
template <int n>
[[gnu::always_inline]] inline QG shiftLeftBits(QG x) {
    return {portable::fromBits(portable::bits(x.a) << n), portable::fromBits(portable::bits(x.b) << n)};
}
[[gnu::always_inline]] inline QG addBits(QG x, QG y) {
    return {portable::fromBits(portable::bits(x.a) + portable::bits(y.a)),
            portable::fromBits(portable::bits(x.b) + portable::bits(y.b))};
}

// Four frames of left and right (zeros without right) as [L0 R0 L1 R1], [L2 R2 L3 R3];
// samples that are not finite read as 0, as a broken source upstream must not poison the
// filter states.
[[gnu::always_inline]] inline void loadFrames(const float* left, const float* right, QG& f01, QG& f23) {
    double x[8];
    for (int i = 0; i < 4; ++i) {
        x[2 * i] = std::isfinite(left[i]) ? left[i] : 0.0;
        x[2 * i + 1] = right && std::isfinite(right[i]) ? right[i] : 0.0;
    }
    f01 = QG::load(x);
    f23 = QG::load(x + 4);
}

// Two frames each of two quads [L0 R0 L1 R1], [L2 R2 L3 R3] as floats into left and right.
[[gnu::always_inline]] inline void storeFloats(QG f01, QG f23, float* left, float* right) {
    double x[8];
    f01.store(x);
    f23.store(x + 4);
    for (int i = 0; i < 4; ++i) {
        left[i] = static_cast<float>(x[2 * i]);
        if (right) right[i] = static_cast<float>(x[2 * i + 1]);
    }
}

}  // namespace velmora::lanes

// The namespace of StagedKernel.h's copy for these lanes.
#define VELMORA_STAGED_NAMESPACE portable
