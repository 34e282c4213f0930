#pragma once

#include "ui/drawing/Drawing.h"

namespace zam::ui {

// Size of `s` set in `f` with `kern` points after every character, the last one included, as
// the platform measures kerned strings.
CGSize measureText(const char* s, const Font& f, double kern);
// Draws `s` with the top left of its logical box at `origin`.
void drawText(const char* s, const Font& f, CGPoint origin, Color color, double kern);
// The named face at `size`, or the regular system font when it is not available.
Font namedFont(const char* faceName, double size);

}  // namespace zam::ui
