#pragma once

#include <cairo.h>

#include "artwork/Layout.h"
#include "artwork/Palette.h"

namespace velmora::artwork {

// Towards the light, on screen (upper left).
constexpr double kToLightX = -0.70710678, kToLightY = -0.70710678;

// Brightness factor of the cap at offset (x, y) from its centre, 0 (lower right) .. 1 (upper left).
double capLight(double x, double y, double capRadius);
// How much a skirt point at offset (x, y) faces the light, 0..1, ridges included.
double skirtLight(double x, double y, int ridges);

// The machined body (shadow, knurled skirt, spun cap) of a knob of `radius` points at (cx, cy).
void drawKnobBody(cairo_t* cr, double cx, double cy, double radius, const KnobShape& shape, int ridges);
// Printed ticks and labels around a knob, spread over its arc (degrees, 0 up, clockwise).
void drawKnobScale(cairo_t* cr, double cx, double cy, double radius, const KnobShape& shape, const Scale& scale,
                   double fromDegrees, double toDegrees, double labelSize);

}  // namespace velmora::artwork
