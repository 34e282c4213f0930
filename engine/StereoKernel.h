#pragma once

#include "engine/Biquad.h"
#include "engine/Simd.h"
#include "engine/VectorMath.h"

namespace velmora {

// The HIGH and MID processors for both channels at once, one channel per lane. The arithmetic
// per lane is the scalar definition's, operation for operation; only the logarithm and the
// exponential of the compressor are the vector approximations of VectorMath.h.
namespace kernel {

using simd::V2;

struct BiquadLanes {
    V2 b0, b1, b2, a1, a2;
    explicit BiquadLanes(const Biquad& c) : b0(c.b0), b1(c.b1), b2(c.b2), a1(c.a1), a2(c.a2) {}
    V2 run(V2 u, V2& s1, V2& s2) const {
        const V2 y = b0 * u + s1;
        s1 = b1 * u - a1 * y + s2;
        s2 = b2 * u - a2 * y;
        return y;
    }
};

// The running state of both channels, lane by lane.
struct StereoState {
    V2 low[2], mid[2], high[2], shelf;
    V2 env[4];
    V2 filter[5][2];
    V2 grDb;
};

// Per-frame values the processors read; the split gains are shared by both channels.
struct StereoFrameValues {
    V2 lowG, midG, highG, shelfG;  // g = G / (1 + G)
    V2 drive, cartMix, mainGain;
};

struct StereoConstants {
    V2 bandAttack, bandRelease, airAttack, airRelease, compAttack, compRelease;
    BiquadLanes subsonic2, subsonic1, topCut, emphasis, detectorHp;
};

inline V2 lowPass(V2 u, V2& state, V2 g) {
    const V2 v = (u - state) * g;
    const V2 lp = state + v;
    state = lp + v;
    return lp;
}

// Gentle ceiling above 0.1616 for a magnitude; never reaches 0.1616 + 0.3821.
inline V2 softLimit(V2 a) {
    const V2 aboveKnee = simd::greater(a, V2(0.1616));
    if (!simd::any(aboveKnee)) return a;
    const V2 w = (a - V2(0.1616)) / V2(0.3821);
    return simd::select(aboveKnee, V2(0.1616) + V2(0.3821) * w / simd::sqrt(V2(1.0) + w * w), a);
}

// Program-dependent saturation of one band; e, the band's reduction fraction, attacks with
// the square of the overshoot and releases exponentially.
[[gnu::always_inline]] inline V2 shapeBand(V2 band, V2 drive, V2& e, V2 attack, V2 release) {
    const V2 y = (V2(1.0) - e) * (band * drive);
    const V2 a = simd::abs(y);
    const V2 over = V2(10.9) * a - e;
    const V2 attacking = simd::greater(over, V2(0.0));
    V2 next = e * release;
    if (simd::any(attacking)) {
        const V2 g = V2(10.9) * simd::abs(band) * drive;
        const V2 rise = simd::min(simd::max(g / (V2(1.0) + g), e), e + attack * (over * over));
        next = simd::select(attacking, rise, next);
    }
    e = next;
    return simd::negateWhere(simd::less(y, V2(0.0)), softLimit(a));
}

[[gnu::always_inline]] inline V2 high(StereoState& s, const StereoFrameValues& f, const StereoConstants& k, V2 x) {
    const V2 lp1 = lowPass(x, s.low[0], f.lowG);
    const V2 band1 = lowPass(lp1, s.low[1], f.lowG);
    const V2 m1 = lowPass(x, s.mid[0], f.midG);
    const V2 h = x - m1;
    const V2 band3 = h - lowPass(h, s.mid[1], f.midG);
    const V2 q1 = lowPass(x, s.high[0], f.highG);
    const V2 kk = x - q1;
    const V2 band4 = kk - lowPass(kk, s.high[1], f.highG);
    const V2 band2 = (x - band1) - band3;

    const V2 c1 = shapeBand(band1, f.drive, s.env[0], k.bandAttack, k.bandRelease);
    const V2 c2 = shapeBand(band2, f.drive, s.env[1], k.bandAttack, k.bandRelease);
    const V2 c3 = shapeBand(band3, f.drive, s.env[2], k.airAttack, k.airRelease);
    const V2 c4 = shapeBand(band4, f.drive, s.env[3], k.airAttack, k.airRelease);
    return ((c2 + c1) * f.cartMix + x + (c4 + c3)) * f.mainGain;
}

[[gnu::always_inline]] inline V2 mid(StereoState& s, const StereoFrameValues& f, const StereoConstants& k, V2 x) {
    const V2 a = k.subsonic2.run(x, s.filter[0][0], s.filter[0][1]);
    const V2 b = k.subsonic1.run(a, s.filter[1][0], s.filter[1][1]);
    const V2 lp = lowPass(b, s.shelf, f.shelfG);
    const V2 sh = lp + V2(3.9890641263818067) * (b - lp);
    const V2 out = V2(0.97568) * k.topCut.run(sh, s.filter[2][0], s.filter[2][1]);

    const V2 l = k.emphasis.run(out, s.filter[3][0], s.filter[3][1]);
    const V2 m = k.detectorHp.run(l, s.filter[4][0], s.filter[4][1]);
    // 20·log10(v) as a scaled natural logarithm.
    const V2 r = V2(8.685889638065035) * simd::log(simd::abs(m) + V2(1e-12)) + V2(24.815);

    const V2 u = s.grDb;
    const V2 over = r - V2(2.0) * u;
    const V2 attack = simd::min(V2(0.5) * r, u + k.compAttack * (over * over));
    const V2 t = V2(0.5) * simd::max(V2(0.0), r);
    const V2 release = t + (u - t) * k.compRelease;
    s.grDb = simd::select(simd::greater(over, V2(0.0)), attack, release);
    return out * simd::exp(V2(-0.11512925464970229) * s.grDb);
}

}  // namespace kernel
}  // namespace velmora
