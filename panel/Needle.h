#pragma once

#include "product/Parameters.h"

namespace velmora::panel {

// The meter's printed scale: its labelled marks in dB, where each stands as a fraction of the
// needle's travel, and that travel in panel x.
inline constexpr double kMeterMarkDb[] = {-20, -10, -6, -3, 0, 3, 6};
inline constexpr double kMeterMarkAt[] = {0.04, 0.24, 0.39, 0.5, 0.6, 0.78, 0.95};
inline constexpr int kMeterMarkCount = static_cast<int>(sizeof kMeterMarkDb / sizeof kMeterMarkDb[0]);
constexpr double kNeedleLeft = 82.7, kNeedleTravel = 168.0;

// Where the needle stands for a reading in dB, clamped to METER's range: straight between the
// marks. In T throughout, so that the panel (float) and the artwork (double) each keep theirs.
template <class T>
constexpr T needleAt(T dB) {
    const T lowest = static_cast<T>(kParameters[kMeter].minValue);
    const T highest = static_cast<T>(kParameters[kMeter].maxValue);
    if (dB < lowest) dB = lowest;
    if (dB > highest) dB = highest;
    auto mark = [](int k) { return static_cast<T>(kMeterMarkDb[k]); };
    auto at = [](int k) { return static_cast<T>(kMeterMarkAt[k]); };
    int k = 0;
    while (k < kMeterMarkCount - 2 && dB > mark(k + 1)) ++k;
    const T f = at(k) + (dB - mark(k)) * (at(k + 1) - at(k)) / (mark(k + 1) - mark(k));
    return f * static_cast<T>(kNeedleTravel) + static_cast<T>(kNeedleLeft);
}

// The needle's panel x for a meter reading in dB.
float needleX(float v);

}  // namespace velmora::panel
