// The meter's quick logarithm shows exactly what 10·log10 does, clamped and rounded to float.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "engine/MeterDecibels.h"

namespace {

float literal(double ratio, double lowest, double highest) {
    const double r = 10.0 * std::log10(ratio);
    return static_cast<float>(r < lowest ? lowest : std::min(highest, r));
}

void expectSame(double ratio, double lowest, double highest) {
    const float quick = velmora::meterDecibels(ratio, lowest, highest);
    const float expected = literal(ratio, lowest, highest);
    ASSERT_EQ(std::bit_cast<std::uint32_t>(quick), std::bit_cast<std::uint32_t>(expected))
        << "ratio " << ratio << ": " << quick << " for " << expected;
}

TEST(MeterDecibels, ShowsTheBitsOfTheLiteralLogarithm) {
    std::mt19937_64 random(26);
    // Ratios over the meter's range and far past it, and a hair from 1 (readings near 0 dB).
    std::uniform_real_distribution<double> decibels(-60.0, 30.0), nearOne(-1e-6, 1e-6);
    for (int i = 0; i < 2000000; ++i) {
        expectSame(std::pow(10.0, decibels(random) / 10.0), -20.0, 6.0);
        expectSame(1.0 + nearOne(random), -20.0, 6.0);
    }
    // Unclamped, so that every reading is a float of its own.
    for (int i = 0; i < 1000000; ++i) expectSame(std::pow(10.0, decibels(random) / 10.0), -1e9, 1e9);
    const double inf = std::numeric_limits<double>::infinity();
    for (double ratio : {1.0, 1e-15, 1e-300, 1e300, 4.9e-324, 2.2e-308, 1.7e308, inf,
                         std::numeric_limits<double>::quiet_NaN(), 0.0, 0.01, 3.981071705534973})
        expectSame(ratio, -20.0, 6.0);
}

}  // namespace
