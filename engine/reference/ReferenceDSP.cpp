// The literal per-sample path: see ReferenceDSP.h.
#include "engine/reference/ReferenceDSP.h"

#include <algorithm>
#include <cmath>

namespace velmora::reference {

namespace {

// One-pole (trapezoidal) stage with gain G: returns the low-pass output, updates the state.
// The high-pass output is u minus the returned value.
double onePoleLowPass(double u, double& state, double gain) {
    const double g = gain / (1.0 + gain);
    const double v = (u - state) * g;
    const double lp = state + v;
    state = lp + v;
    return lp;
}

// Gentle ceiling above 0.1616 for a magnitude; never reaches 0.1616 + 0.3821.
double softLimit(double a) {
    if (a > 0.1616) {
        const double w = (a - 0.1616) / 0.3821;
        return 0.1616 + 0.3821 * w / std::sqrt(1.0 + w * w);
    }
    return a;
}

// Program-dependent saturation of one band. e is the band's reduction fraction (0..1),
// updated here: it attacks with the square of the overshoot and releases exponentially.
double shapeBand(double band, double drive, double& e, double attack, double release) {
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


}  // namespace

void ReferenceDSP::process(const float* const* in, float* const* out, int channelCount, int frames,
                  const Params& params) {
    const Targets targets = beginBlock(params);
    if (frames > 0 && channelCount >= 1) {
        const int used = std::min(channelCount, 2);
        for (int i = 0; i < frames; ++i) {
            advanceSmoothers(targets);
            double inSum = 0.0;
            double outSum = 0.0;
            for (int j = 0; j < used; ++j) {
                // A NaN or infinity from upstream counts as silence.
                const double x = std::isfinite(in[j][i]) ? in[j][i] : 0.0;
                const double xin = inGain * x;
                const double h = high(channels[j], xin);
                const double m = mid(channels[j], xin);
                const double b = h + (m - h) * modeMix;
                const double y = ((x * dryGain + b * wetGain) * levelGain - x) * powerMix + x;
                out[j][i] = static_cast<float>(y);
                inSum += xin * xin;
                outSum += b * b;
            }
            inPower = inPower + (inSum - inPower) * meterSmooth;
            outPower = outPower + (outSum - outPower) * meterSmooth;
        }
    } else {
        framesWithoutChannels(frames, targets);
    }
    endBlock(params.power);
}

double ReferenceDSP::high(Channel& ch, double x) {
    const double lp1 = onePoleLowPass(x, ch.lowState[0], lowW);
    const double band1 = onePoleLowPass(lp1, ch.lowState[1], lowW);

    const double m1 = onePoleLowPass(x, ch.midState[0], midW);
    const double h = x - m1;
    const double band3 = h - onePoleLowPass(h, ch.midState[1], midW);

    const double q1 = onePoleLowPass(x, ch.highState[0], highW);
    const double k = x - q1;
    const double band4 = k - onePoleLowPass(k, ch.highState[1], highW);

    const double band2 = (x - band1) - band3;

    const double c1 = shapeBand(band1, drive, ch.env[0], bandAttack, bandRelease);
    const double c2 = shapeBand(band2, drive, ch.env[1], bandAttack, bandRelease);
    const double c3 = shapeBand(band3, drive, ch.env[2], airAttack, airRelease);
    const double c4 = shapeBand(band4, drive, ch.env[3], airAttack, airRelease);

    return ((c2 + c1) * cartMix + x + (c4 + c3)) * mainGain;
}

double ReferenceDSP::mid(Channel& ch, double x) {
    const double a = subsonic2.run(x, ch.filterState[0]);
    const double b = subsonic1.run(a, ch.filterState[1]);

    // High shelf: everything above the corner raised by about 12 dB.
    const double lp = onePoleLowPass(b, ch.shelfState, shelfG);
    const double sh = lp + 3.9890641263818067 * (b - lp);

    const double f = topCut.run(sh, ch.filterState[2]);
    const double out = 0.97568 * f;

    // Treble-weighted detector, 2:1 above -24.815 dBFS with a hard knee.
    const double l = emphasis.run(out, ch.filterState[3]);
    const double m = detectorHp.run(l, ch.filterState[4]);
    const double r = 20.0 * std::log10(std::fabs(m) + 1e-12) + 24.815;

    double u = ch.grDb;
    const double over = r - 2.0 * u;
    if (over > 0.0) {
        u = std::min(0.5 * r, u + compAttack * (over * over));
    } else {
        const double t = 0.5 * std::max(0.0, r);
        u = t + (u - t) * compRelease;
    }
    ch.grDb = u;

    return out * std::exp(-0.11512925464970229 * u);
}

}  // namespace velmora::reference
