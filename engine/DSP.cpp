/*
 * Runs the audio engine block by block through a kernel chosen for the processor. process()
 * obtains the block's target values, lets runBlock() feed the kernel either one constant set of
 * values or a table with one entry per frame, and reads the meter last. Filter states live in the
 * kernel's lanes, one lane per channel, while powers and smoothed values live in the engine state
 * and are carried across around each block. prepare() must come first, as it derives the rates and
 * filter constants.
 */
#include "engine/DSP.h"

#include "engine/kernel/KernelSelect.h"
#include "engine/MidFilters.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace velmora {

DSP::DSP() : DSP(kernel::bestIsa()) {}

// An unsupported request falls back to the baseline. The two functions are chosen by isa, not by
// the wanted one, so isa has to be declared before them.
DSP::DSP(kernel::Isa wanted)
    : isa(kernel::supported(wanted) ? wanted : kernel::baselineIsa()),
      block(kernel::blockFor(isa)),
      flush(kernel::flushFor(isa)) {}

namespace {

// The block kernel runs the first-order prototypes as first-order sections.
kernel::Constants kernelConstants(const Rates& r) {
    kernel::Constants k;
    // Row 0 serves the first two envelopes and row 1 the air pair; the four entries are two
    // envelopes times two channels.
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
    lanes.get() = kernel::State{};
    // Reads the rates that state.prepare() has just set, so it has to follow it.
    constants = kernelConstants(state.rates);
}

void DSP::clearRunningState() {
    state.clearRunningState();
    lanes.get() = kernel::State{};
}

namespace {

// The smoothed values as the kernel gets them, for up to kernel::kChunk frames, or for a whole
// block when they hold still.
struct FrameTable {
    // One row per value, so a value's frames lie next to each other.
    double values[kSmoothedCount][kernel::kChunk];

    // Unrolled: each value's own conversion, without a branch on which value it is.
    void set(int i, const SmoothedValues& v) {
#pragma GCC unroll 16
        for (int s = 0; s < kSmoothedCount; ++s) values[s][i] = kernel::frameValue(Smoothed(s), v.values[s]);
    }
    kernel::FrameValues frameValues(bool perFrame) const {
        kernel::FrameValues f;
        // The view points into this table, which must outlive the kernel call that uses it.
        for (int s = 0; s < kSmoothedCount; ++s) f.values[s] = values[s];
        f.perFrame = perFrame;
        return f;
    }
};

// Lane `lane` of one block state into another.
void copyLane(const kernel::State& from, int lane, kernel::State& to) {
    for (int i = 0; i < 2; ++i) {
        to.low[i][lane] = from.low[i][lane];
        to.mid[i][lane] = from.mid[i][lane];
        to.high[i][lane] = from.high[i][lane];
        to.subsonic2[i][lane] = from.subsonic2[i][lane];
    }
    to.shelf[lane] = from.shelf[lane];
    to.subsonic1[lane] = from.subsonic1[lane];
    to.topCut[lane] = from.topCut[lane];
    to.emphasis[lane] = from.emphasis[lane];
    to.detectorHp[lane] = from.detectorHp[lane];
    // Envelope i of a lane sits at [i / 2][2 * (i % 2) + lane]: envelope 3 of lane 1 is env[1][3].
    for (int i = 0; i < 4; ++i) to.env[i / 2][2 * (i % 2) + lane] = from.env[i / 2][2 * (i % 2) + lane];
    to.grDb[lane] = from.grDb[lane];
}

// Lane `lane` of the block state as a channel.
void storeLane(const kernel::State& s, int lane, Channel& c) {
    for (int i = 0; i < 2; ++i) {
        c.lowState[i] = s.low[i][lane];
        c.midState[i] = s.mid[i][lane];
        c.highState[i] = s.high[i][lane];
        c.filterState[0][i] = s.subsonic2[i][lane];
    }
    c.shelfState = s.shelf[lane];
    // The order must match rows 1 to 4 of Channel::filterState.
    const double* firstOrder[4] = {s.subsonic1, s.topCut, s.emphasis, s.detectorHp};
    for (int i = 0; i < 4; ++i) {
        c.filterState[i + 1][0] = firstOrder[i][lane];
        c.filterState[i + 1][1] = 0.0;
    }
    for (int i = 0; i < 4; ++i) c.env[i] = s.env[i / 2][2 * (i % 2) + lane];
    c.grDb = s.grDb[lane];
}

}  // namespace

Channel DSP::channel(int lane) const {
    Channel c;
    storeLane(lanes.get(), lane, c);
    return c;
}

const kernel::FrameValues& DSP::steadyFrame() {
    // All pointers are set together, so checking the first one tells whether the view points at
    // this object's own values.
    if (steadyView.values[0] != &steadyValues[0]) {
        for (int v = 0; v < kSmoothedCount; ++v) steadyView.values[v] = &steadyValues[v];
        steadyView.perFrame = false;
    }
    return steadyView;
}

void DSP::runBlock(const float* const* in, float* const* out, bool stereo, int frames, const SmoothedValues& targets) {
    kernel::State& s = lanes.get();
    // One channel: the second keeps its state, as it does in the literal engine.
    kernel::State before;
    if (!stereo) before = s;
    // These two entries are input and output power, not left and right channel.
    s.power[0] = state.inPower, s.power[1] = state.outPower;
    const float* inR = stereo ? in[1] : nullptr;
    float* outR = stereo ? out[1] : nullptr;
    // If the last block was steady and the targets have not moved, steadyValues still holds, and
    // both the settling test and the conversion are skipped.
    const bool stillSteady = steady && state.targetsUnchanged;
    if (stillSteady || settled(state.smoothed, targets, state.rates.smooth)) {
        // Every frame of the block sees the same values: one of each, computed once.
        if (!stillSteady)
            for (int v = 0; v < kSmoothedCount; ++v)
                steadyValues[v] = kernel::frameValue(Smoothed(v), state.smoothed.values[v]);
        block(s, constants, steadyFrame(), in[0], inR, out[0], outR, frames);
        steady = true;
    } else {
        steady = false;
        FrameTable table;
        // On a local copy, which unlike the members cannot alias the table.
        SmoothedValues now = state.smoothed;
        // The table holds kChunk frames, so a block of 2 * kChunk + 5 frames takes three kernel
        // calls, the last with 5.
        for (int at = 0; at < frames; at += kernel::kChunk) {
            const int n = std::min(kernel::kChunk, frames - at);
            for (int i = 0; i < n; ++i) {
                // Advancing comes first, so even the first frame is one step closer to the
                // targets.
                advance(now, targets, state.rates.smooth);
                table.set(i, now);
            }
            block(s, constants, table.frameValues(true), in[0] + at, stereo ? inR + at : nullptr, out[0] + at,
                  stereo ? outR + at : nullptr, n);
        }
        state.smoothed = now;
    }
    flush(s);
    // Lane 1 is put back after the flush, exactly as it was before the block. The powers are not
    // part of the copy.
    if (!stereo) copyLane(before, 1, s);
    state.inPower = s.power[0];
    state.outPower = s.power[1];
}

void DSP::process(const float* const* in, float* const* out, int channelCount, int frames, const Params& params,
                  bool sameParams) {
    // Called even for a block without frames or channels. Channels beyond the second are not
    // processed.
    const SmoothedValues& targets = state.beginBlock(params, sameParams);
    if (frames > 0 && channelCount >= 1)
        runBlock(in, out, channelCount >= 2, frames, targets);
    else
        state.framesWithoutChannels(frames, targets);
    // Must stay last, since runBlock() writes the new powers to the state at its end.
    state.readMeter(params.power);
}

}  // namespace velmora
