#include "engine/DSP.h"

#include "engine/kernel/KernelSelect.h"
#include "engine/MidFilters.h"

#include <algorithm>

namespace velmora {

DSP::DSP() : DSP(kernel::bestIsa()) {}

DSP::DSP(kernel::Isa wanted)
    : isa(kernel::supported(wanted) ? wanted : kernel::baselineIsa()), block(kernel::blockFor(isa)) {}

namespace {

// The block kernel runs the first-order prototypes as first-order sections.
kernel::Constants kernelConstants(const Rates& r) {
    kernel::Constants k;
    for (int i = 0; i < 4; ++i) {
        k.envAttack[0][i] = r.bandAttack;
        k.envAttack[1][i] = r.airAttack;
        k.envRelease[0][i] = r.bandRelease;
        k.envRelease[1][i] = r.airRelease;
    }
    k.compAttack = r.compAttack;
    k.compRelease = r.compRelease;
    k.meterSmooth = r.meterSmooth;
    k.subsonic2 = bilinear(mid_filters::kSubsonic2, r.sampleRate);
    k.subsonic1 = bilinearFirstOrder(mid_filters::kSubsonic1, r.sampleRate);
    k.topCut = bilinearFirstOrder(mid_filters::kTopCut, r.sampleRate);
    k.emphasis = bilinearFirstOrder(mid_filters::kEmphasis, r.sampleRate);
    k.detectorHp = bilinearFirstOrder(mid_filters::kDetectorHp, r.sampleRate);
    return k;
}

}  // namespace

void DSP::prepare(double fs) {
    state.prepare(fs);
    constants = kernelConstants(state.rates);
}

namespace {

// The smoothed values as the kernel gets them, for up to kernel::kChunk frames, or for a whole
// block when they hold still.
struct FrameTable {
    double values[kSmoothedCount][kernel::kChunk];

    // Unrolled: each value's own conversion, without a branch on which value it is.
    void set(int i, const SmoothedValues& v) {
#pragma GCC unroll 16
        for (int s = 0; s < kSmoothedCount; ++s) values[s][i] = kernel::frameValue(Smoothed(s), v.values[s]);
    }
    kernel::FrameValues frameValues(bool perFrame) const {
        kernel::FrameValues f;
        for (int s = 0; s < kSmoothedCount; ++s) f.values[s] = values[s];
        f.perFrame = perFrame;
        return f;
    }
};

kernel::State blockState(const EngineState& d) {
    const Channel& l = d.channels[0];
    const Channel& r = d.channels[1];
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
void storeLane(const kernel::State& s, int lane, Channel& c) {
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

void DSP::runBlock(const float* const* in, float* const* out, bool stereo, int frames, const SmoothedValues& targets) {
    kernel::State s = blockState(state);
    const float* inR = stereo ? in[1] : nullptr;
    float* outR = stereo ? out[1] : nullptr;
    FrameTable table;
    if (settled(state.smoothed, targets, state.rates.smooth)) {
        // Every frame of the block sees the same values: one of each, computed once.
        table.set(0, state.smoothed);
        block(s, constants, table.frameValues(false), in[0], inR, out[0], outR, frames);
    } else {
        // On a local copy, which unlike the members cannot alias the table.
        SmoothedValues now = state.smoothed;
        for (int at = 0; at < frames; at += kernel::kChunk) {
            const int n = std::min(kernel::kChunk, frames - at);
            for (int i = 0; i < n; ++i) {
                advance(now, targets, state.rates.smooth);
                table.set(i, now);
            }
            block(s, constants, table.frameValues(true), in[0] + at, stereo ? inR + at : nullptr, out[0] + at,
                  stereo ? outR + at : nullptr, n);
        }
        state.smoothed = now;
    }
    storeLane(s, 0, state.channels[0]);
    if (stereo) storeLane(s, 1, state.channels[1]);
    state.inPower = s.power[0];
    state.outPower = s.power[1];
}

void DSP::process(const float* const* in, float* const* out, int channelCount, int frames, const Params& params) {
    const SmoothedValues targets = state.beginBlock(params);
    if (frames > 0 && channelCount >= 1)
        runBlock(in, out, channelCount >= 2, frames, targets);
    else
        state.framesWithoutChannels(frames, targets);
    state.endBlock(params.power);
}

}  // namespace velmora
