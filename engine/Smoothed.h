#pragma once

namespace velmora {

// The values the engine smooths per frame (8 ms one-pole) towards the targets its parameters
// give each block, in signal order. The engine, the literal engine and the block kernels all
// index them by this one list.
enum class Smoothed {
    InGain,     // input level, linear
    LowCorner,  // HIGH's split corners and MID's shelf corner as one-pole gains G
    MidCorner,
    HighCorner,
    ShelfCorner,
    Drive,     // HIGH's band drive
    CartMix,   // 1 for TYPE A (the low bands reach HIGH's output), 0 for STRESSOR
    MainGain,  // HIGH's output trim
    ModeMix,   // 0 HIGH, 1 MID
    DryGain,
    WetGain,
    LevelGain,  // output level
    PowerMix,   // 1 on, 0 bypassed
    Count
};

inline constexpr int kSmoothedCount = static_cast<int>(Smoothed::Count);

// One double for each smoothed value.
struct SmoothedValues {
    double values[kSmoothedCount] = {};

    double& operator[](Smoothed s) { return values[static_cast<int>(s)]; }
    double operator[](Smoothed s) const { return values[static_cast<int>(s)]; }
};

// One smoothing step of every value towards its target. Unrolled, so a local copy of the values
// can live in registers across a block's frames.
[[gnu::always_inline]] inline void advance(SmoothedValues& v, const SmoothedValues& targets, double smooth) {
#pragma GCC unroll 16
    for (int i = 0; i < kSmoothedCount; ++i) v.values[i] = v.values[i] + (targets.values[i] - v.values[i]) * smooth;
}

// Whether a step would leave every value where it is.
inline bool settled(const SmoothedValues& v, const SmoothedValues& targets, double smooth) {
    for (int i = 0; i < kSmoothedCount; ++i)
        if (v.values[i] + (targets.values[i] - v.values[i]) * smooth != v.values[i]) return false;
    return true;
}

}  // namespace velmora
