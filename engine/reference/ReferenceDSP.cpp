// The literal per-sample path: see ReferenceDSP.h.
#include "engine/reference/ReferenceDSP.h"

#include <algorithm>
#include <cmath>

#include "engine/MidFilters.h"

namespace velmora::reference {

namespace {

// One-pole (trapezoidal) stage with gain G: returns the low-pass output, updates the state.
// The high-pass output is u minus the returned value.
double onePoleLowPass(double u, double& state, double gain) {
    // The trapezoidal update depends on its own output; dividing by 1 + gain solves that loop in
    // closed form. With gain 1, state 0 and u = 1, v is 0.5, the output 0.5 and the new state 1,
    // so a second input of 1 gives exactly 1.
    const double g = gain / (1.0 + gain);
    const double v = (u - state) * g;
    const double lp = state + v;
    state = lp + v;
    return lp;
}

// Gentle ceiling above 0.1616 for a magnitude; never reaches 0.1616 + 0.3821.
double softLimit(double a) {
    if (a > 0.1616) {
        // The curve meets the straight line at 0.1616 with equal value and slope 1, so the knee
        // adds no step. For a = 0.5437, w is 1 and the result about 0.4318.
        const double w = (a - 0.1616) / 0.3821;
        return 0.1616 + 0.3821 * w / std::sqrt(1.0 + w * w);
    }
    return a;
}

// Program-dependent saturation of one band. e is the band's reduction fraction (0..1),
// updated here: it attacks with the square of the overshoot and releases exponentially.
double shapeBand(double band, double drive, double& e, double attack, double release) {
    // Uses e as the previous sample left it, so a change in reduction is first heard one sample
    // later.
    const double y = (1.0 - e) * (band * drive);
    const double a = std::fabs(y);
    const double over = 10.9 * a - e;
    if (over > 0.0) {
        const double g = 10.9 * std::fabs(band) * drive;
        // g / (1 + g) is the e at which 10.9 · |y| equals e, so a large squared overshoot cannot
        // carry e past its balance point. With g = 1 and e = 0 the cap is 0.5. The inner max keeps
        // an attack from lowering e.
        e = std::min(std::max(g / (1.0 + g), e), e + attack * (over * over));
    } else {
        e = e * release;
    }
    const double limited = softLimit(a);
    return y < 0.0 ? -limited : limited;
}

}  // namespace

// Has to run before process and again for a new sample rate: the coefficients depend on fs, and
// both channels start over with fresh states.
void ReferenceDSP::prepare(double fs) {
    state.prepare(fs);
    channels[0] = Channel{};
    channels[1] = Channel{};
    subsonic2 = bilinear(mid_filters::kSubsonic2, fs);
    subsonic1 = bilinear(mid_filters::kSubsonic1, fs);
    topCut = bilinear(mid_filters::kTopCut, fs);
    emphasis = bilinear(mid_filters::kEmphasis, fs);
    detectorHp = bilinear(mid_filters::kDetectorHp, fs);
}

void ReferenceDSP::process(const float* const* in, float* const* out, int channelCount, int frames,
                           const Params& params) {
    const SmoothedValues targets = state.beginBlock(params);
    // A reference, not a copy: the loop below must see the values that advanceSmoothers moves on.
    const SmoothedValues& v = state.smoothed;
    if (frames > 0 && channelCount >= 1) {
        // Channels past the second are neither read nor written.
        const int used = std::min(channelCount, 2);
        for (int i = 0; i < frames; ++i) {
            // Once per frame, outside the channel loop, so left and right share the same gains and
            // the ramps don't run twice as fast in stereo.
            state.advanceSmoothers(targets);
            double inSum = 0.0;
            double outSum = 0.0;
            for (int j = 0; j < used; ++j) {
                // A NaN or infinity from upstream counts as silence.
                const double x = std::isfinite(in[j][i]) ? in[j][i] : 0.0;
                const double xin = v[Smoothed::InGain] * x;
                const double h = high(channels[j], xin);
                const double m = mid(channels[j], xin);
                // Both paths run whatever the mix, which keeps their filter states current while
                // ModeMix moves between them.
                const double b = h + (m - h) * v[Smoothed::ModeMix];
                const double mix = x * v[Smoothed::DryGain] + b * v[Smoothed::WetGain];
                // At PowerMix 0 this is x itself, without any of the gains.
                const double y = (mix * v[Smoothed::LevelGain] - x) * v[Smoothed::PowerMix] + x;
                out[j][i] = static_cast<float>(y);
                inSum += xin * xin;
                // The output meter takes b, ahead of the dry mix, wet gain and level.
                outSum += b * b;
            }
            state.inPower = state.inPower + (inSum - state.inPower) * state.rates.meterSmooth;
            state.outPower = state.outPower + (outSum - state.outPower) * state.rates.meterSmooth;
        }
    } else {
        state.framesWithoutChannels(frames, targets);
    }
    channels[0].flush();
    channels[1].flush();
    state.readMeter(params.power);
}

double ReferenceDSP::high(Channel& ch, double x) const {
    const SmoothedValues& v = state.smoothed;
    const Rates& r = state.rates;
    const double lp1 = onePoleLowPass(x, ch.lowState[0], v[Smoothed::LowCorner]);
    const double band1 = onePoleLowPass(lp1, ch.lowState[1], v[Smoothed::LowCorner]);

    const double m1 = onePoleLowPass(x, ch.midState[0], v[Smoothed::MidCorner]);
    const double h = x - m1;
    const double band3 = h - onePoleLowPass(h, ch.midState[1], v[Smoothed::MidCorner]);

    const double q1 = onePoleLowPass(x, ch.highState[0], v[Smoothed::HighCorner]);
    const double k = x - q1;
    const double band4 = k - onePoleLowPass(k, ch.highState[1], v[Smoothed::HighCorner]);

    // The remainder, so bands 1 to 3 add up to x again; band 4 is an extra top band outside that
    // sum.
    const double band2 = (x - band1) - band3;

    const double c1 = shapeBand(band1, v[Smoothed::Drive], ch.env[0], r.bandAttack, r.bandRelease);
    const double c2 = shapeBand(band2, v[Smoothed::Drive], ch.env[1], r.bandAttack, r.bandRelease);
    const double c3 = shapeBand(band3, v[Smoothed::Drive], ch.env[2], r.airAttack, r.airRelease);
    const double c4 = shapeBand(band4, v[Smoothed::Drive], ch.env[3], r.airAttack, r.airRelease);

    // The shaped bands are added to the unshaped x, and CartMix scales just the lower two.
    return ((c2 + c1) * v[Smoothed::CartMix] + x + (c4 + c3)) * v[Smoothed::MainGain];
}

double ReferenceDSP::mid(Channel& ch, double x) const {
    const Rates& rates = state.rates;
    const double a = subsonic2.run(x, ch.filterState[0]);
    const double b = subsonic1.run(a, ch.filterState[1]);

    // High shelf: everything above the corner raised by about 12 dB.
    const double lp = onePoleLowPass(b, ch.shelfState, state.smoothed[Smoothed::ShelfCorner]);
    // Far below the corner b − lp vanishes and the gain is 1.
    const double sh = lp + 3.9890641263818067 * (b - lp);

    const double f = topCut.run(sh, ch.filterState[2]);
    const double out = 0.97568 * f;

    // Treble-weighted detector, 2:1 above -24.815 dBFS with a hard knee.
    const double l = emphasis.run(out, ch.filterState[3]);
    const double m = detectorHp.run(l, ch.filterState[4]);
    // The 1e-12 keeps the logarithm finite in silence, where r is about -215.
    const double r = 20.0 * std::log10(std::fabs(m) + 1e-12) + 24.815;

    double u = ch.grDb;
    // Balance is at u = r / 2: 12 dB over the threshold settles at 6 dB of reduction.
    const double over = r - 2.0 * u;
    if (over > 0.0) {
        // Capped at that balance, so a big overshoot cannot overcompress.
        u = std::min(0.5 * r, u + rates.compAttack * (over * over));
    } else {
        // Release heads for the reduction the current level still calls for, or 0 below the
        // threshold.
        const double t = 0.5 * std::max(0.0, r);
        u = t + (u - t) * rates.compRelease;
    }
    ch.grDb = u;

    // The factor is ln(10) / 20, turning decibels into a gain: u = 6 gives about 0.501.
    return out * std::exp(-0.11512925464970229 * u);
}

}  // namespace velmora::reference
