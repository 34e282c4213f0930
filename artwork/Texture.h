#pragma once

#include <cstdint>

#include "artwork/Canvas.h"
#include "artwork/Layout.h"

namespace velmora::artwork {

// A deterministic value in [0, 1) for integer coordinates.
double hashUnit(uint32_t x, uint32_t y, uint32_t seed);

// Fills `area` (panel points) with brushed, anodised metal: horizontal grain, soft light from
// the upper left. The same seed and area always give the same pixels.
void paintBrushed(Canvas& canvas, double originX, double originY, Rect area, Rgb base, uint32_t seed);

}  // namespace velmora::artwork
