#pragma once

#include "artwork/Canvas.h"

namespace velmora::artwork {

// Which pieces are lit on one plate image.
struct LitState {
    bool meter, power, high, mid, typeA, stressor;
    bool cartridgesEnabled = true;
};

// plate1: HIGH mode with TYPE A; holds the lit meter, POWER and HIGH, MID unlit.
constexpr LitState kPlate1{true, true, true, false, true, false};
// plate2: HIGH mode with STRESSOR; meter, POWER and HIGH unlit, MID lit.
constexpr LitState kPlate2{false, false, false, true, false, true};
// plate3: MID mode; no cartridge lit (the panel darkens both areas).
constexpr LitState kPlate3{false, false, false, false, false, false, false};

// The 1200 × 500-point front plate (panel y 36..536) at 2 px/pt.
void drawPlate(Canvas& canvas, const LitState& lit);
// The drawer face (panel y 536..706) at 2 px/pt.
void drawDrawer(Canvas& canvas);

}  // namespace velmora::artwork
