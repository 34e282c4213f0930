#pragma once

#include <algorithm>
#include <cmath>

namespace velmora {

// One-pole (trapezoidal) stage with gain G: returns the low-pass output, updates the state.
// The high-pass output is u minus the returned value.
inline double onePoleLowPass(double u, double& state, double gain) {
    const double g = gain / (1.0 + gain);
    const double v = (u - state) * g;
    const double lp = state + v;
    state = lp + v;
    return lp;
}

// Gentle ceiling above 0.1616 for a magnitude; never reaches 0.1616 + 0.3821.
inline double softLimit(double a) {
    if (a > 0.1616) {
        const double w = (a - 0.1616) / 0.3821;
        return 0.1616 + 0.3821 * w / std::sqrt(1.0 + w * w);
    }
    return a;
}

// Program-dependent saturation of one band. e is the band's reduction fraction (0..1),
// updated here: it attacks with the square of the overshoot and releases exponentially.
inline double shapeBand(double band, double drive, double& e, double attack, double release) {
    const double y = (1.0 - e) * (band * drive);
    const double a = std::fabs(y);
    const double over = 10.9 * a - e;
    if (over > 0.0) {
        const double g = 10.9 * std::fabs(band) * drive;
        e = std::min(std::max(g / (1.0 + g), e), e + attack * (over * over));
    } else {
        e = e * release;
    }
    const double limited = softLimit(a);
    return y < 0.0 ? -limited : limited;
}

}  // namespace velmora
