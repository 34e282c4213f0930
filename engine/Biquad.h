#pragma once

namespace velmora {

// Normalised coefficients (a0 = 1), transposed direct form II.
struct Biquad {
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;

    double run(double u, double state[2]) const {
        const double y = b0 * u + state[0];
        state[0] = b1 * u - a1 * y + state[1];
        state[1] = b2 * u - a2 * y;
        return y;
    }
};

// Normalised first-order section, transposed direct form II.
struct FirstOrder {
    double b0 = 1.0, b1 = 0.0, a1 = 0.0;
};

// Analog prototype H(s) = (P2 s² + P1 s + P0) / (Q2 s² + Q1 s + Q0), s in Hz-scaled units.
struct AnalogPrototype {
    double p2, p1, p0, q2, q1, q0;
};

// Bilinear transform with s = K (1 - z⁻¹) / (1 + z⁻¹), K = fs / π.
Biquad bilinear(const AnalogPrototype& h, double sampleRate);
// The same transform of a prototype with p2 = q2 = 0. Its biquad form has a pole and a zero at
// z = −1 that cancel; this is the section left after cancelling them.
FirstOrder bilinearFirstOrder(const AnalogPrototype& h, double sampleRate);

}  // namespace velmora
