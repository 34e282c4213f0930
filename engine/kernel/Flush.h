#pragma once

// The flush after each call: every filter and envelope state below 1e-18 in magnitude to exactly
// 0, as the literal engine's Channel::flush does after each block (a NaN stays). The states that
// lie four in a row go four to an instruction; that is most of them, so a call's flush costs a
// few dozen instructions instead of a few per value.
#include <cmath>

#include "engine/kernel/KernelCopy.h"
#include "engine/kernel/KernelTypes.h"

namespace velmora::kernel::VELMORA_STAGED_NAMESPACE {

template <class I>
[[gnu::always_inline]] inline void flushFour(double* p) {
    const Quad<I> x = Quad<I>::load(p);
    select(greater(Quad<I>(1e-18), abs(x)), Quad<I>(0.0), x).store(p);
}

[[gnu::always_inline]] inline void flushTwo(double* p) {
    for (int i = 0; i < 2; ++i) p[i] = std::fabs(p[i]) < 1e-18 ? 0.0 : p[i];
}

template <class I>
void flushState(State& s) {
    flushFour<I>(s.env[0]);
    flushFour<I>(s.env[1]);
    flushFour<I>(&s.low[0][0]);
    flushFour<I>(&s.mid[0][0]);
    flushFour<I>(&s.high[0][0]);
    flushFour<I>(&s.subsonic2[0][0]);
    flushTwo(s.shelf);
    flushTwo(s.subsonic1);
    flushTwo(s.topCut);
    flushTwo(s.emphasis);
    flushTwo(s.detectorHp);
    flushTwo(s.grDb);
}

}  // namespace velmora::kernel::VELMORA_STAGED_NAMESPACE
