/*
 * Paints the meter from back to front: bezel, face, printed scale, then the shade and reflection
 * of the glass. drawMeter fixes that order, because each layer covers part of the one before.
 * Marks get their x from the panel's own needle mapping, while heights are measured from the
 * window. The lit flag changes colours and opacities but no positions, so lit and unlit faces line
 * up. The needle is not drawn here.
 */
#include "artwork/Meter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "artwork/Canvas.h"

namespace velmora::artwork {

// Returns the panel's position for the needle, so a printed mark and the needle agree at the same
// dB. The result is not relative to the window passed to drawMeter, so that window must sit where
// the panel has it.
double needleX(double dB) { return panel::needleAt(dB); }

namespace {

void drawBezel(cairo_t* cr, Rect w) {
    // The frame lies outside the window, reaching 7.8 points beyond it with its outer lip. The
    // fills also cover the window itself, so the face has to be painted afterwards.
    const double m = 7.0;
    // Frame cut into the plate: dark recess, light catching its lower right lip.
    roundedRect(cr, w.x - m - 0.8, w.y - m - 0.8, w.w + 2 * m + 1.6, w.h + 2 * m + 1.6, 6.5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.07);
    cairo_fill(cr);
    roundedRect(cr, w.x - m, w.y - m, w.w + 2 * m, w.h + 2 * m, 6);
    cairo_pattern_t* g = cairo_pattern_create_linear(w.x, w.y - m, w.x + w.w * 0.3, w.y + w.h + m);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.035, 0.035, 0.04);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.075, 0.075, 0.085);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Inner step of the frame, lit from the upper left.
    roundedRect(cr, w.x - 2.2, w.y - 2.2, w.w + 4.4, w.h + 4.4, 3);
    g = cairo_pattern_create_linear(w.x, w.y, w.x + w.w * 0.25, w.y + w.h);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.20, 0.20, 0.22);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.05, 0.05, 0.055);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void drawFace(cairo_t* cr, Rect w, bool lit) {
    cairo_rectangle(cr, w.x, w.y, w.w, w.h);
    // The lamp's bright spot sits low and slightly right of the middle. Parts of the face beyond
    // the outer radius keep the last colour.
    const double cx = w.x + w.w * 0.55, cy = w.y + w.h * 0.75;
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 4, cx, cy, w.w * 0.62);
    if (lit) {
        cairo_pattern_add_color_stop_rgb(g, 0, 1.00, 0.91, 0.70);
        cairo_pattern_add_color_stop_rgb(g, 0.55, 0.97, 0.83, 0.58);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.80, 0.58, 0.32);
    } else {
        cairo_pattern_add_color_stop_rgb(g, 0, 0.33, 0.30, 0.25);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.22, 0.20, 0.17);
    }
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void drawScale(cairo_t* cr, Rect w, bool lit) {
    const Rgb ink = kMeterInk;
    const double inkA = lit ? 0.92 : 0.85;
    const double base = w.y + 14.0;  // baseline of the arc of marks
    // The line runs from the first table entry to the last, so these must be the lowest and
    // highest marks.
    const double x0 = needleX(panel::kMeterMarkDb[0]), x1 = needleX(panel::kMeterMarkDb[panel::kMeterMarkCount - 1]);
    const double x0dB = needleX(0);
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    // Red band over the overload range.
    setColor(cr, kMeterRed, lit ? 0.9 : 0.55);
    // The band begins at 0 dB and ends at the last mark, which must therefore lie above 0. It
    // stops 0.6 above the base, just clear of the line's upper edge at 0.4.
    cairo_rectangle(cr, x0dB, base - 3.2, x1 - x0dB, 2.6);
    cairo_fill(cr);
    setColor(cr, ink, inkA);
    cairo_set_line_width(cr, 0.8);
    cairo_move_to(cr, x0, base);
    cairo_line_to(cr, x1, base);
    cairo_stroke(cr);
    for (double dB : kMeterMinorMarks) {
        const double x = needleX(dB);
        cairo_set_line_width(cr, 0.7);
        // Zero itself counts as ink; red starts above it.
        setColor(cr, dB > 0 ? kMeterRed : ink, dB > 0 ? 0.95 : inkA);
        cairo_move_to(cr, x, base - 4.0);
        cairo_line_to(cr, x, base + 4.5);
        cairo_stroke(cr);
    }
    for (int i = 0; i < panel::kMeterMarkCount; ++i) {
        const double dB = panel::kMeterMarkDb[i];
        const double x = needleX(dB);
        // The last minor mark, +5, leaves red as the source, so ink is set again. Labelled ticks
        // stay in ink even above 0 dB, where just the number turns red.
        setColor(cr, ink, inkA);
        cairo_set_line_width(cr, 1.1);
        cairo_move_to(cr, x, base - 5.0);
        cairo_line_to(cr, x, base + 8.0);
        cairo_stroke(cr);
        // Labels and dB values are paired by index, so a change to one table needs the same change
        // in the other.
        drawText(cr, kMeterLabels[i], x, base + 19, 9, Face::NumeralBold, dB > 0 ? kMeterRed : ink, inkA);
    }
    cairo_restore(cr);
    drawText(cr, "dB", w.x + w.w * 0.5, w.y + w.h - 12, 8.5, Face::Caption, ink, inkA * 0.8, 1.5);
}

void drawGlass(cairo_t* cr, Rect w, bool lit) {
    // The frame shades the top and left of the face; glass catches a soft reflection.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, w.y, 0, w.y + 9);
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, lit ? 0.55 : 0.6);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0);
    cairo_rectangle(cr, w.x, w.y, w.w, 9);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    g = cairo_pattern_create_linear(w.x, 0, w.x + 6, 0);
    // The left shade overlaps the top one, so the corner is darkest: when lit, 0.45 * 0.6 = 0.27
    // of the face's light remains there.
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0.4);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0);
    cairo_rectangle(cr, w.x, w.y, 6, w.h);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    g = cairo_pattern_create_linear(w.x, w.y, w.x + w.w * 0.35, w.y + w.h);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, lit ? 0.10 : 0.07);
    // The reflection is gone halfway along the slanted axis, which leaves the lower right of the
    // face clear.
    cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 1, 1, 0.0);
    cairo_rectangle(cr, w.x, w.y, w.w, w.h);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

}  // namespace

void drawMeter(cairo_t* cr, Rect window, bool lit) {
    cairo_save(cr);
    drawBezel(cr, window);
    drawFace(cr, window, lit);
    drawScale(cr, window, lit);
    // Comes last so that the shade and reflection also fall on the printed marks.
    drawGlass(cr, window, lit);
    cairo_restore(cr);
}

}  // namespace velmora::artwork
