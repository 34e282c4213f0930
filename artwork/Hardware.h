#pragma once

#include <cairo.h>

#include <string>

#include "artwork/Layout.h"

namespace velmora::artwork {

// An illuminated push switch centred in its hot spot, its caption printed below.
void drawSwitch(cairo_t* cr, Rect hotSpot, const std::string& caption, bool lit);
// A cartridge selector: recessed field with its name, printed fainter while it cannot be chosen;
// the lamp is drawn separately.
void drawCartridge(cairo_t* cr, Rect area, const std::string& name, bool enabled);
// A jewel lamp in a square black housing that fills `square` (the panel dims that square).
void drawLamp(cairo_t* cr, Rect square, bool lit);
// A cross-head screw, countersunk into the plate.
void drawScrew(cairo_t* cr, double cx, double cy, double radius, double turnDegrees);

}  // namespace velmora::artwork
