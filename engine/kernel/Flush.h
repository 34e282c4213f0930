#pragma once

// The flush after each call: every filter and envelope state below 1e-18 in magnitude to exactly
// 0, as the literal engine's Channel::flush does after each block (a NaN stays). The states fill
// State up to the meter's averages in whole aligned quads, so a call's flush is nine quads, a
// few instructions each, instead of a few per value.
#include <cstddef>

#include "engine/kernel/KernelCopy.h"
#include "engine/kernel/KernelTypes.h"

namespace velmora::kernel::VELMORA_STAGED_NAMESPACE {

template <class I>
[[gnu::always_inline]] inline void flushFour(double* p) {
    const Quad<I> x = Quad<I>::load(p);
    select(greater(Quad<I>(1e-18), abs(x)), Quad<I>(0.0), x).store(p);
}

template <class I>
void flushState(State& s) {
    constexpr std::size_t quad = 4 * sizeof(double);
    static_assert(offsetof(State, power) % quad == 0, "the states end on a whole quad");
    double* states = &s.env[0][0];
#pragma GCC unroll 16
    for (std::size_t at = 0; at < offsetof(State, power) / sizeof(double); at += 4) flushFour<I>(states + at);
}

}  // namespace velmora::kernel::VELMORA_STAGED_NAMESPACE
