#include "engine/MeterDecibels.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace velmora {

namespace {

float shown(double decibels, double lowest, double highest) {
    return static_cast<float>(decibels < lowest ? lowest : std::min(highest, decibels));
}

// ln x for positive normal x: x = 2^e·m with m in [√½, √2), ln m = 2·atanh(z), z = (m − 1)/(m + 1),
// |z| ≤ 0.1716, summed to z^21: the first term left out is below 1e-18 of the sum, and the
// roundings leave the result within a few units in its last place (m − 1 is exact).
double quickLog(double x) {
    const auto bits = std::bit_cast<std::uint64_t>(x);
    int e = static_cast<int>(bits >> 52) - 1023;
    double m = std::bit_cast<double>((bits & 0x000FFFFFFFFFFFFFULL) | 0x3FF0000000000000ULL);
    if (m > 1.4142135623730951) {
        m *= 0.5;
        ++e;
    }
    const double z = (m - 1.0) / (m + 1.0), z2 = z * z;
    // 1/(2k + 1), highest first.
    constexpr double c[] = {1.0 / 21, 1.0 / 19, 1.0 / 17, 1.0 / 15, 1.0 / 13, 1.0 / 11,
                            1.0 / 9,  1.0 / 7,  1.0 / 5,  1.0 / 3,  1.0};
    double series = c[0];
#pragma GCC unroll 16
    for (int k = 1; k < 11; ++k) series = series * z2 + c[k];
    return e * 0.6931471805599453 + 2.0 * z * series;
}

}  // namespace

float meterDecibels(double ratio, double lowest, double highest) {
    if (ratio >= 0x1p-1022 && ratio <= 0x1p1023) {
        // The estimate is within far less than `bound` of the value std::log10 gives (itself
        // within a few units in its last place): where everything within `bound` of the
        // estimate shows as the same float, that float is the reading. Elsewhere (a reading a
        // hair from halfway between two floats) std::log10 decides.
        const double estimate = 4.342944819032518 * quickLog(ratio);
        const double bound = 1e-12 * (1.0 + std::fabs(estimate));
        const float below = shown(estimate - bound, lowest, highest);
        const float above = shown(estimate + bound, lowest, highest);
        if (std::bit_cast<std::uint32_t>(below) == std::bit_cast<std::uint32_t>(above)) return below;
    }
    return shown(10.0 * std::log10(ratio), lowest, highest);
}

}  // namespace velmora
