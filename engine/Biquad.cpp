/*
 * Converts analog filter prototypes to digital coefficients, multiplying the transformed fraction
 * out and collecting powers of z⁻¹.
 */
#include "engine/Biquad.h"

#include <numbers>

namespace velmora {

Biquad bilinear(const AnalogPrototype& h, double sampleRate) {
    const double k = sampleRate / std::numbers::pi;
    const double k2 = k * k;
    // The denominator's constant term; dividing by it makes a0 = 1, so it must not be zero.
    const double s = h.q2 * k2 + h.q1 * k + h.q0;
    Biquad c;
    c.b0 = (h.p2 * k2 + h.p1 * k + h.p0) / s;
    c.b1 = 2.0 * (h.p0 - h.p2 * k2) / s;
    c.b2 = (h.p2 * k2 - h.p1 * k + h.p0) / s;
    c.a1 = 2.0 * (h.q0 - h.q2 * k2) / s;
    c.a2 = (h.q2 * k2 - h.q1 * k + h.q0) / s;
    return c;
}

FirstOrder bilinearFirstOrder(const AnalogPrototype& h, double sampleRate) {
    const double k = sampleRate / std::numbers::pi;
    // p2 and q2 are ignored.
    const double d = h.q1 * k + h.q0;
    FirstOrder c;
    c.b0 = (h.p1 * k + h.p0) / d;
    c.b1 = (h.p0 - h.p1 * k) / d;
    c.a1 = (h.q0 - h.q1 * k) / d;
    return c;
}

}  // namespace velmora
