#pragma once

#include <cairo.h>

#include "artwork/Layout.h"

namespace velmora::artwork {

// Where the needle stands for `dB` (the panel's needle mapping).
double needleX(double dB);

// The edgewise meter: bezel, face (back-lit or dark), printed scale and glass, in `window`.
void drawMeter(cairo_t* cr, Rect window, bool lit);

}  // namespace velmora::artwork
