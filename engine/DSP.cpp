#include "engine/DSP.h"

#include "engine/KernelSelect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora {

namespace {

int clampIndex(int i) { return std::clamp(i, 0, 3); }

}  // namespace

DSP::DSP() : DSP(kernel::bestIsa()) {}

DSP::DSP(kernel::Isa wanted)
    : isa(wanted == kernel::Isa::Avx2 && !kernel::avx2Supported() ? kernel::Isa::Sse2 : wanted),
      block(kernel::blockFor(isa)) {}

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

    // The block kernel runs the first-order prototypes as first-order sections.
    for (int i = 0; i < 4; ++i) {
        constants.envAttack[0][i] = bandAttack;
        constants.envAttack[1][i] = airAttack;
        constants.envRelease[0][i] = bandRelease;
        constants.envRelease[1][i] = airRelease;
    }
    constants.compAttack = compAttack;
    constants.compRelease = compRelease;
    constants.meterSmooth = meterSmooth;
    constants.subsonic2 = subsonic2;
    constants.subsonic1 = bilinearFirstOrder({0.0, 1.0, 0.0, 0.0, 1.0, 16.488}, fs);
    constants.topCut = bilinearFirstOrder({0.0, 3.592173372655658e-5, 1.0, 0.0, 5.611861229895507e-5, 1.0}, fs);
    constants.emphasis = bilinearFirstOrder({0.0, 6.046168542994304e-4, 1.0, 0.0, 8.610253434199583e-5, 1.0}, fs);
    constants.detectorHp = bilinearFirstOrder({0.0, 1.0, 0.0, 0.0, 1.0, 48.525}, fs);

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

namespace {

// One smoothing step of every value in v (the DSP's members, or a local copy of them).
template <class Values, class Targets>
[[gnu::always_inline]] inline void advance(Values& v, const Targets& t, double smooth) {
    v.powerMix = v.powerMix + (t.powerMix - v.powerMix) * smooth;
    v.modeMix = v.modeMix + (t.modeMix - v.modeMix) * smooth;
    v.cartMix = v.cartMix + (t.cartMix - v.cartMix) * smooth;
    v.dryGain = v.dryGain + (t.dryGain - v.dryGain) * smooth;
    v.wetGain = v.wetGain + (t.wetGain - v.wetGain) * smooth;
    v.levelGain = v.levelGain + (t.levelGain - v.levelGain) * smooth;
    v.inGain = v.inGain + (t.inGain - v.inGain) * smooth;
    v.drive = v.drive + (t.drive - v.drive) * smooth;
    v.mainGain = v.mainGain + (t.mainGain - v.mainGain) * smooth;
    v.lowW = v.lowW + (t.lowW - v.lowW) * smooth;
    v.midW = v.midW + (t.midW - v.midW) * smooth;
    v.highW = v.highW + (t.highW - v.highW) * smooth;
    v.shelfG = v.shelfG + (t.shelfG - v.shelfG) * smooth;
}

}  // namespace

void DSP::advanceSmoothers(const Targets& t) { advance(*this, t, smooth); }

bool DSP::smoothersSettled(const Targets& t) const {
    auto still = [this](double value, double target) { return value + (target - value) * smooth == value; };
    return still(powerMix, t.powerMix) && still(modeMix, t.modeMix) && still(cartMix, t.cartMix) &&
           still(dryGain, t.dryGain) && still(wetGain, t.wetGain) && still(levelGain, t.levelGain) &&
           still(inGain, t.inGain) && still(drive, t.drive) && still(mainGain, t.mainGain) &&
           still(lowW, t.lowW) && still(midW, t.midW) && still(highW, t.highW) && still(shelfG, t.shelfG);
}

namespace {

// The smoothed values for up to kernel::kChunk frames, or for a whole block when they hold still.
struct FrameTable {
    double inGain[kernel::kChunk], lowG[kernel::kChunk], midG[kernel::kChunk], highG[kernel::kChunk];
    double shelfG[kernel::kChunk], drive[kernel::kChunk], cartMix[kernel::kChunk], mainGain[kernel::kChunk];
    double modeMix[kernel::kChunk], dryGain[kernel::kChunk], wetGain[kernel::kChunk];
    double levelGain[kernel::kChunk], powerMix[kernel::kChunk];

    template <class Values>
    void set(int i, const Values& d) {
        inGain[i] = d.inGain;
        lowG[i] = d.lowW / (1.0 + d.lowW);
        midG[i] = d.midW / (1.0 + d.midW);
        highG[i] = d.highW / (1.0 + d.highW);
        shelfG[i] = d.shelfG / (1.0 + d.shelfG);
        drive[i] = d.drive;
        cartMix[i] = d.cartMix;
        mainGain[i] = d.mainGain;
        modeMix[i] = d.modeMix;
        dryGain[i] = d.dryGain;
        wetGain[i] = d.wetGain;
        levelGain[i] = d.levelGain;
        powerMix[i] = d.powerMix;
    }
    kernel::FrameValues values(bool perFrame) const {
        return {inGain,  lowG,    midG,    highG,     shelfG,   drive, cartMix,
                mainGain, modeMix, dryGain, wetGain, levelGain, powerMix, perFrame};
    }
};

kernel::State blockState(const DSP& d) {
    const DSP::Channel& l = d.channels[0];
    const DSP::Channel& r = d.channels[1];
    kernel::State s;
    for (int i = 0; i < 2; ++i) {
        s.low[i][0] = l.lowState[i], s.low[i][1] = r.lowState[i];
        s.mid[i][0] = l.midState[i], s.mid[i][1] = r.midState[i];
        s.high[i][0] = l.highState[i], s.high[i][1] = r.highState[i];
        s.subsonic2[i][0] = l.filterState[0][i], s.subsonic2[i][1] = r.filterState[0][i];
    }
    s.shelf[0] = l.shelfState, s.shelf[1] = r.shelfState;
    double* firstOrder[4] = {s.subsonic1, s.topCut, s.emphasis, s.detectorHp};
    for (int i = 0; i < 4; ++i) firstOrder[i][0] = l.filterState[i + 1][0], firstOrder[i][1] = r.filterState[i + 1][0];
    for (int i = 0; i < 4; ++i) {
        s.env[i / 2][2 * (i % 2)] = l.env[i];
        s.env[i / 2][2 * (i % 2) + 1] = r.env[i];
    }
    s.grDb[0] = l.grDb, s.grDb[1] = r.grDb;
    s.power[0] = d.inPower, s.power[1] = d.outPower;
    return s;
}

// Lane `lane` of the block state back into a channel.
void storeLane(const kernel::State& s, int lane, DSP::Channel& c) {
    for (int i = 0; i < 2; ++i) {
        c.lowState[i] = s.low[i][lane];
        c.midState[i] = s.mid[i][lane];
        c.highState[i] = s.high[i][lane];
        c.filterState[0][i] = s.subsonic2[i][lane];
    }
    c.shelfState = s.shelf[lane];
    const double* firstOrder[4] = {s.subsonic1, s.topCut, s.emphasis, s.detectorHp};
    for (int i = 0; i < 4; ++i) {
        c.filterState[i + 1][0] = firstOrder[i][lane];
        c.filterState[i + 1][1] = 0.0;
    }
    for (int i = 0; i < 4; ++i) c.env[i] = s.env[i / 2][2 * (i % 2) + lane];
    c.grDb = s.grDb[lane];
}

}  // namespace

void DSP::runBlock(const float* const* in, float* const* out, bool stereo, int frames, const Targets& targets) {
    kernel::State s = blockState(*this);
    const float* inR = stereo ? in[1] : nullptr;
    float* outR = stereo ? out[1] : nullptr;
    FrameTable table;
    if (smoothersSettled(targets)) {
        // Every frame of the block sees the same values: one of each, computed once.
        table.set(0, *this);
        block(s, constants, table.values(false), in[0], inR, out[0], outR, frames);
    } else {
        // On a local copy, which unlike the members cannot alias the table.
        Targets now{powerMix, modeMix, cartMix, dryGain, wetGain, levelGain, inGain,
                    drive,    mainGain, lowW,  midW,   highW,   shelfG};
        for (int at = 0; at < frames; at += kernel::kChunk) {
            const int n = std::min(kernel::kChunk, frames - at);
            for (int i = 0; i < n; ++i) {
                advance(now, targets, smooth);
                table.set(i, now);
            }
            block(s, constants, table.values(true), in[0] + at, stereo ? inR + at : nullptr, out[0] + at,
                  stereo ? outR + at : nullptr, n);
        }
        loadTargets(now);  // the smoothed values back into the members
    }
    storeLane(s, 0, channels[0]);
    if (stereo) storeLane(s, 1, channels[1]);
    inPower = s.power[0];
    outPower = s.power[1];
}

DSP::Targets DSP::beginBlock(const Params& params) {
    const Targets targets = targetsFor(params);
    if (first) {
        loadTargets(targets);
        first = false;
    }
    return targets;
}

void DSP::framesWithoutChannels(int frames, const Targets& targets) {
    for (int i = 0; i < frames; ++i) {
        advanceSmoothers(targets);
        inPower = inPower + (0.0 - inPower) * meterSmooth;
        outPower = outPower + (0.0 - outPower) * meterSmooth;
    }
}

void DSP::endBlock(bool power) {
    channels[0].flush();
    channels[1].flush();
    updateMeter(power);
}

void DSP::process(const float* const* in, float* const* out, int channelCount, int frames,
                  const Params& params) {
    const Targets targets = beginBlock(params);
    if (frames > 0 && channelCount >= 1)
        runBlock(in, out, channelCount >= 2, frames, targets);
    else
        framesWithoutChannels(frames, targets);
    endBlock(params.power);
}

void DSP::updateMeter(bool power) {
    if (inPower < 1e-15) inPower = 0.0;
    if (outPower < 1e-15) outPower = 0.0;
    double reading = 0.0;
    if (inPower > 1e-9 && power) {
        const double r = 10.0 * std::log10(std::max(1e-15, outPower) / inPower);
        // Within METER's range.
        const double lowest = kParameters[kMeter].minValue, highest = kParameters[kMeter].maxValue;
        reading = r < lowest ? lowest : std::min(highest, r);
    }
    meterDb = static_cast<float>(reading);
}

}  // namespace velmora
