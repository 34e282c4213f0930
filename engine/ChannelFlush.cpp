/*
 * Zeroes the tiny remains of decaying filter and envelope states, which would otherwise sink into
 * subnormal numbers that many processors handle slowly.
 */
#include <algorithm>
#include <cmath>

#include "engine/Channel.h"

namespace velmora {

namespace {

// A NaN compares false and stays.
void flushValue(double& v) {
    if (std::fabs(v) < 1e-18) v = 0.0;
}

}  // namespace

void Channel::flush() {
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
