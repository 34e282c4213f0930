// DSP::high and DSP::mid: one channel and one sample through the same per-frame steps as the
// block kernel (baseline build), the channel in both lanes.
#include "engine/kernel/BaselineKernel.h"
#include "engine/DSP.h"

namespace velmora {

namespace {

using Lanes = lanes::Baseline;
using P = lanes::Pair<Lanes>;
using Q = lanes::Quad<Lanes>;
namespace staged = kernel::baseline;

// Both lanes are loaded with the same channel, so the first one is the whole result.
double lane0(P p) {
    alignas(16) double both[2];
    p.store(both);
    return both[0];
}

P frameValue(const EngineState& state, Smoothed s) { return P(kernel::frameValue(s, state.smoothed[s])); }

}  // namespace

// Runs one sample through split, reduction, limiting and mixing, and writes the new states back
// into ch. The smoothed values are used as they stand and not advanced.
double DSP::high(Channel& ch, double x) {
    const Rates& r = state.rates;
    staged::SplitState<Lanes> s{P(ch.lowState[0]), P(ch.lowState[1]),  P(ch.midState[0]),
                                P(ch.midState[1]), P(ch.highState[0]), P(ch.highState[1])};
    // Four bands of two lanes each: the first reduce() takes bands 0 and 1, the one at bands + 4
    // takes 2 and 3.
    alignas(16) double bands[8];
    staged::split(P(x), s, frameValue(state, Smoothed::LowCorner), frameValue(state, Smoothed::MidCorner),
                  frameValue(state, Smoothed::HighCorner), bands);
    const Q drive(state.smoothed[Smoothed::Drive]);
    Q y12, y34;
    const Q e12 =
        staged::reduce(Q::join(P(ch.env[0]), P(ch.env[1])), bands, drive, Q(r.bandAttack), Q(r.bandRelease), y12);
    const Q e34 =
        staged::reduce(Q::join(P(ch.env[2]), P(ch.env[3])), bands + 4, drive, Q(r.airAttack), Q(r.airRelease), y34);
    const P h = staged::highOutput(staged::softLimit(y12), staged::softLimit(y34), P(x),
                                   frameValue(state, Smoothed::CartMix), frameValue(state, Smoothed::MainGain));
    ch.lowState[0] = lane0(s.low0), ch.lowState[1] = lane0(s.low1);
    ch.midState[0] = lane0(s.mid0), ch.midState[1] = lane0(s.mid1);
    ch.highState[0] = lane0(s.high0), ch.highState[1] = lane0(s.high1);
    ch.env[0] = lane0(e12.lo()), ch.env[1] = lane0(e12.hi());
    ch.env[2] = lane0(e34.lo()), ch.env[3] = lane0(e34.hi());
    return lane0(h);
}

// Filters the sample, derives a level from the detector signal, moves the gain reduction towards
// it and applies the resulting gain to this same sample.
double DSP::mid(Channel& ch, double x) {
    const Rates& r = state.rates;
    // Row 0 of filterState is the second-order section and fills two values; rows 1 to 4 are
    // first-order and use [k][0] alone.
    staged::MidState<Lanes> s{P(ch.shelfState),        P(ch.filterState[0][0]), P(ch.filterState[0][1]),
                              P(ch.filterState[1][0]), P(ch.filterState[2][0]), P(ch.filterState[3][0]),
                              P(ch.filterState[4][0])};
    P detector;
    const P out = staged::midFilters(P(x), s, constants, frameValue(state, Smoothed::ShelfCorner), detector);
    // The kernel step works on four lanes, so the pair is doubled and the lower half of the result
    // kept.
    const P level = staged::detectorLevel(Q::join(detector, detector)).lo();
    const P u = staged::compress(P(ch.grDb), level, P(r.compAttack), P(r.compRelease));
    const P y = out * staged::reductionGain(Q::join(u, u)).lo();
    // The filters updated s in place; without this copy the next sample would start from the old
    // state.
    ch.shelfState = lane0(s.shelf);
    ch.filterState[0][0] = lane0(s.sub2a), ch.filterState[0][1] = lane0(s.sub2b);
    ch.filterState[1][0] = lane0(s.sub1), ch.filterState[2][0] = lane0(s.top);
    ch.filterState[3][0] = lane0(s.emph), ch.filterState[4][0] = lane0(s.hp);
    ch.grDb = lane0(u);
    return lane0(y);
}

}  // namespace velmora
