/*
 * Turns packed colour integers and theme entries into drawable colours, and paints line segments
 * and gradient discs inside a saved graphics state.
 */
#include "ui/drawing/Drawing.h"

#include "ui/drawing/Paint.h"
#include "ui/drawing/Theme.h"

namespace zam::ui {

using namespace paint;

// 0xFF8000 gives red 1, green 128/255 and blue 0; bits above the low 24 are ignored.
Color rgb(int color, double alpha) {
    return {((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0, alpha};
}

Color silk() { return rgb(theme().silkColor, 1.0); }
Color silkDim() { return rgb(theme().silkColor, 0.5); }
Color tickColor() { return rgb(theme().tickColor >= 0 ? theme().tickColor : theme().silkColor, 1.0); }

void line(CGPoint from, CGPoint to, double width, Color color) {
    SavedState saved;
    cairo_set_line_cap(cg(), CAIRO_LINE_CAP_ROUND);
    // Drops any path the caller has begun, so call this before building one.
    cairo_new_path(cg());
    cairo_move_to(cg(), from.x, from.y);
    cairo_line_to(cg(), to.x, to.y);
    strokeWith(color, width);
}

void fillOval(CGPoint center, double radius, Color from, Color to, double angle) {
    SavedState saved;
    cairo_new_path(cg());
    circlePath(center, radius);
    fillLinear(squareAround(center, radius), angle, {{from, 0.0}, {to, 1.0}});
}

}  // namespace zam::ui
