/*
 * Turns one block's parameters into the numbers the smoothers head for: switches become 0 or 1,
 * decibels become linear gains, and frequency selectors become corners scaled by the sample rate.
 * The compression amount is clamped once, then sets both the drive and, through the trim curve,
 * the output gain that offsets it.
 */
#include "engine/Targets.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora {

namespace {

// An out-of-range selector takes the nearest end entry.
int clampIndex(int i) { return std::clamp(i, 0, 3); }

}  // namespace

double mainDb(double c) {
    static constexpr double kTrimDb[11] = {1.5221,  1.1057, 0.4447,  -0.3955, -1.3726, -2.4575,
                                           -3.6297, -4.874, -6.1789, -7.5354, -8.9359};
    const double x = 10.0 * c;
    const int n = static_cast<int>(x);
    // At c = 1, n is 10 but i stays 9, so t = 1 and the curve lands on the last entry, -8.9359.
    const int i = std::clamp(n, 0, 9);
    const double t = x - i;
    const double p1 = kTrimDb[i];
    const double p2 = kTrimDb[i + 1];
    // Beyond the ends the table is extended linearly.
    const double p0 = n >= 1 ? kTrimDb[i - 1] : 1.9385;
    const double p3 = n <= 8 ? kTrimDb[i + 2] : -10.3364;
    // Catmull-Rom segment, exact at p1 and p2; c = 0.25 gives i = 2, t = 0.5 and about 0.044 dB.
    return p1 + 0.5 * t * ((p2 - p0) + t * ((2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) + t * (3.0 * (p1 - p2) + p3 - p0)));
}

SmoothedValues targetsFor(const Params& p, double fs) {
    const double c = p.comp < 0.0f ? 0.0 : (p.comp > 1.0f ? 1.0 : static_cast<double>(p.comp));
    const double dry = p.dry;
    const double wet = p.wet;
    const double fL = kLowHz[clampIndex(p.lowFreq)];
    const double fM = kMidHz[clampIndex(p.midFreq)];
    const double fH = kHighHz[clampIndex(p.highFreq)];
    const double limit = 0.45 * fs;
    const double shelfRatio = fM / 3000.0;

    SmoothedValues t;
    t[Smoothed::PowerMix] = p.power ? 1.0 : 0.0;
    t[Smoothed::ModeMix] = p.mode != 0 ? 1.0 : 0.0;
    t[Smoothed::CartMix] = p.cartridge == 0 ? 1.0 : 0.0;
    t[Smoothed::DryGain] = dry * dry;
    t[Smoothed::WetGain] = wet * wet;
    t[Smoothed::LevelGain] = std::pow(10.0, static_cast<double>(p.levelDb) / 20.0);
    t[Smoothed::InGain] = std::pow(10.0, static_cast<double>(p.levelInDb) / 20.0);
    // Runs from -4 dB (0.631) at c = 0 to +20 dB (10) at c = 1.
    t[Smoothed::Drive] = std::pow(10.0, (24.0 * c - 4.0) / 20.0);
    t[Smoothed::MainGain] = std::pow(10.0, mainDb(c) / 20.0);
    // The cap holds this to 0.45π, short of the π/2 reached at half the sample rate.
    t[Smoothed::LowCorner] = std::min(limit, fL) * std::numbers::pi / fs;
    t[Smoothed::MidCorner] = std::min(limit, fM) * std::numbers::pi / fs;
    t[Smoothed::HighCorner] = std::min(limit, fH) * std::numbers::pi / fs;
    // Grows with the square of the mid frequency, so doubling fM quadruples it.
    t[Smoothed::ShelfCorner] = 4755.711543077693 * (shelfRatio * shelfRatio) / fs;
    return t;
}

}  // namespace velmora
