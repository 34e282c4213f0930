#include "engine/DSP.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora {

namespace {

int clampIndex(int i) { return std::clamp(i, 0, 3); }

}  // namespace

void DSP::prepare(double fs) {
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

void DSP::clearRunningState() {
    channels[0] = Channel{};
    channels[1] = Channel{};
    inPower = 0.0;
    outPower = 0.0;
    meterDb = 0.0f;
    first = true;
}

double DSP::mainDb(double c) {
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

DSP::Targets DSP::targetsFor(const Params& p) const {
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

void DSP::loadTargets(const Targets& t) {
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

void DSP::advanceSmoothers(const Targets& t) {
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

void DSP::process(const float* const* in, float* const* out, int channelCount, int frames,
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

void DSP::updateMeter(bool power) {
    if (inPower < 1e-15) inPower = 0.0;
    if (outPower < 1e-15) outPower = 0.0;
    double reading = 0.0;
    if (inPower > 1e-9 && power) {
        const double r = 10.0 * std::log10(std::max(1e-15, outPower) / inPower);
        reading = r < -20.0 ? -20.0 : std::min(6.0, r);
    }
    meterDb = static_cast<float>(reading);
}

}  // namespace velmora
