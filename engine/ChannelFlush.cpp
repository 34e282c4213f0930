#include <algorithm>
#include <cmath>

#include "engine/DSP.h"
#include "engine/Shapers.h"

namespace velmora {

namespace {

void flushValue(double& v) {
    if (std::fabs(v) < 1e-18) v = 0.0;
}

}  // namespace

double DSP::high(Channel& ch, double x) {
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

double DSP::mid(Channel& ch, double x) {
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

void DSP::Channel::flush() {
    for (double& v : lowState) flushValue(v);
    for (double& v : midState) flushValue(v);
    for (double& v : highState) flushValue(v);
    flushValue(shelfState);
    for (double& v : env) flushValue(v);
    for (auto& pair : filterState) {
        flushValue(pair[0]);
        flushValue(pair[1]);
    }
    flushValue(grDb);
}

}  // namespace velmora
