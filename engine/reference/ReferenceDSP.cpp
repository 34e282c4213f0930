// The engine written out operation by operation, exactly as its arithmetic is defined, in
// plain scalar double precision. Tests and benchmarks hold the shipped engine against it.
#include "engine/reference/ReferenceDSP.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora::reference {


namespace {

int clampIndex(int i) { return std::clamp(i, 0, 3); }

}  // namespace

void ReferenceDSP::prepare(double fs) {
    const double r = 48000.0 / fs;
    sampleRate = fs;
    bandAttack = 9.722e-5 * r;
    airAttack = 1.9457e-4 * r;
    compAttack = 3.38e-4 * r;
    bandRelease = std::exp(-r / 5815.0);
    airRelease = std::exp(-r / 2900.0);
    compRelease = std::exp(-r / 7200.0);
    smooth = 1.0 - std::exp(-1.0 / (0.008 * fs));
    meterSmooth = 1.0 - std::exp(-1.0 / (0.15 * fs));

    subsonic2 = bilinear({1.0, 0.0, 0.0, 1.0, 18.73109998109998, 251.444449}, fs);
    subsonic1 = bilinear({0.0, 1.0, 0.0, 0.0, 1.0, 16.488}, fs);
    topCut = bilinear({0.0, 3.592173372655658e-5, 1.0, 0.0, 5.611861229895507e-5, 1.0}, fs);
    emphasis = bilinear({0.0, 6.046168542994304e-4, 1.0, 0.0, 8.610253434199583e-5, 1.0}, fs);
    detectorHp = bilinear({0.0, 1.0, 0.0, 0.0, 1.0, 48.525}, fs);

    clearRunningState();
}

void ReferenceDSP::clearRunningState() {
    channels[0] = Channel{};
    channels[1] = Channel{};
    inPower = 0.0;
    outPower = 0.0;
    meterDb = 0.0f;
    first = true;
}

double ReferenceDSP::mainDb(double c) {
    static constexpr double kTrimDb[11] = {1.5221,  1.1057,  0.4447,  -0.3955, -1.3726, -2.4575,
                                           -3.6297, -4.874,  -6.1789, -7.5354, -8.9359};
    const double x = 10.0 * c;
    const int n = static_cast<int>(x);
    const int i = std::clamp(n, 0, 9);
    const double t = x - i;
    const double p1 = kTrimDb[i];
    const double p2 = kTrimDb[i + 1];
    // Beyond the ends the table is extended linearly.
    const double p0 = n >= 1 ? kTrimDb[i - 1] : 1.9385;
    const double p3 = n <= 8 ? kTrimDb[i + 2] : -10.3364;
    return p1 + 0.5 * t *
                    ((p2 - p0) +
                     t * ((2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) + t * (3.0 * (p1 - p2) + p3 - p0)));
}

ReferenceDSP::Targets ReferenceDSP::targetsFor(const Params& p) const {
    const double fs = sampleRate;
    const double c = p.comp < 0.0f ? 0.0 : (p.comp > 1.0f ? 1.0 : static_cast<double>(p.comp));
    const double dry = p.dry;
    const double wet = p.wet;
    const double fL = kLowHz[clampIndex(p.lowFreq)];
    const double fM = kMidHz[clampIndex(p.midFreq)];
    const double fH = kHighHz[clampIndex(p.highFreq)];
    const double limit = 0.45 * fs;
    const double shelfRatio = fM / 3000.0;

    Targets t;
    t.powerMix = p.power ? 1.0 : 0.0;
    t.modeMix = p.mode != 0 ? 1.0 : 0.0;
    t.cartMix = p.cartridge == 0 ? 1.0 : 0.0;
    t.dryGain = dry * dry;
    t.wetGain = wet * wet;
    t.levelGain = std::pow(10.0, static_cast<double>(p.levelDb) / 20.0);
    t.inGain = std::pow(10.0, static_cast<double>(p.levelInDb) / 20.0);
    t.drive = std::pow(10.0, (24.0 * c - 4.0) / 20.0);
    t.mainGain = std::pow(10.0, mainDb(c) / 20.0);
    t.lowW = std::min(limit, fL) * std::numbers::pi / fs;
    t.midW = std::min(limit, fM) * std::numbers::pi / fs;
    t.highW = std::min(limit, fH) * std::numbers::pi / fs;
    t.shelfG = 4755.711543077693 * (shelfRatio * shelfRatio) / fs;
    return t;
}

void ReferenceDSP::loadTargets(const Targets& t) {
    powerMix = t.powerMix;
    modeMix = t.modeMix;
    cartMix = t.cartMix;
    dryGain = t.dryGain;
    wetGain = t.wetGain;
    levelGain = t.levelGain;
    inGain = t.inGain;
    drive = t.drive;
    mainGain = t.mainGain;
    lowW = t.lowW;
    midW = t.midW;
    highW = t.highW;
    shelfG = t.shelfG;
}

void ReferenceDSP::advanceSmoothers(const Targets& t) {
    powerMix = powerMix + (t.powerMix - powerMix) * smooth;
    modeMix = modeMix + (t.modeMix - modeMix) * smooth;
    cartMix = cartMix + (t.cartMix - cartMix) * smooth;
    dryGain = dryGain + (t.dryGain - dryGain) * smooth;
    wetGain = wetGain + (t.wetGain - wetGain) * smooth;
    levelGain = levelGain + (t.levelGain - levelGain) * smooth;
    inGain = inGain + (t.inGain - inGain) * smooth;
    drive = drive + (t.drive - drive) * smooth;
    mainGain = mainGain + (t.mainGain - mainGain) * smooth;
    lowW = lowW + (t.lowW - lowW) * smooth;
    midW = midW + (t.midW - midW) * smooth;
    highW = highW + (t.highW - highW) * smooth;
    shelfG = shelfG + (t.shelfG - shelfG) * smooth;
}

void ReferenceDSP::process(const float* const* in, float* const* out, int channelCount, int frames,
                  const Params& params) {
    const Targets targets = targetsFor(params);
    if (first) {
        loadTargets(targets);
        first = false;
    }

    if (frames > 0 && channelCount >= 1) {
        const int used = std::min(channelCount, 2);
        for (int i = 0; i < frames; ++i) {
            advanceSmoothers(targets);
            double inSum = 0.0;
            double outSum = 0.0;
            for (int j = 0; j < used; ++j) {
                const double x = in[j][i];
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
    } else if (frames > 0) {
        for (int i = 0; i < frames; ++i) {
            advanceSmoothers(targets);
            inPower = inPower + (0.0 - inPower) * meterSmooth;
            outPower = outPower + (0.0 - outPower) * meterSmooth;
        }
    }

    channels[0].flush();
    channels[1].flush();
    updateMeter(params.power);
}

void ReferenceDSP::updateMeter(bool power) {
    if (inPower < 1e-15) inPower = 0.0;
    if (outPower < 1e-15) outPower = 0.0;
    double reading = 0.0;
    if (inPower > 1e-9 && power) {
        const double r = 10.0 * std::log10(std::max(1e-15, outPower) / inPower);
        reading = r < -20.0 ? -20.0 : std::min(6.0, r);
    }
    meterDb = static_cast<float>(reading);
}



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


void flushValue(double& v) {
    if (std::fabs(v) < 1e-18) v = 0.0;
}

}  // namespace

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

void ReferenceDSP::Channel::flush() {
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

}  // namespace velmora::reference
