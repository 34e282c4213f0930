/*
 * Paints switches, cartridge fields, lamps and screws by stacking filled shapes from back to
 * front, so the order of the fills decides what stays visible. Gradients running from upper left
 * to lower right suggest a single light: bright to dark reads as raised, dark to bright as sunk.
 * The lit flag changes colours and adds a glow but moves nothing, so lit and unlit drawings line
 * up. State changes are kept between a save and a restore, and captions are printed after the
 * restore.
 */
#include "artwork/Hardware.h"

#include <cmath>

#include "artwork/Canvas.h"

namespace velmora::artwork {

namespace {

// Sets the gradient as the source and leaves the fill to the caller. The context keeps its own
// reference, so the pattern can be released at once. Positions beyond the two end points take the
// nearer end colour.
void linear(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb a, Rgb b, double alpha = 1.0) {
    cairo_pattern_t* g = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgba(g, 0, a.r, a.g, a.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, b.r, b.g, b.b, alpha);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
}

// Amber light falling off around a shape, limited to `reach` points.
void glow(cairo_t* cr, double cx, double cy, double inner, double reach, double alpha) {
    // Inside `inner` the gradient holds its first stop, so the disc is filled at full `alpha`
    // right to the centre; callers paint the housing or lens over that part.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, inner, cx, cy, inner + reach);
    cairo_pattern_add_color_stop_rgba(g, 0, kAmber.r, kAmber.g, kAmber.b, alpha);
    // Green and blue drop faster than red, so the light turns redder as it fades. For alpha 0.30
    // and reach 9, this stop is 0.105 at 3.6 points out.
    cairo_pattern_add_color_stop_rgba(g, 0.4, kAmber.r, kAmber.g * 0.9, kAmber.b * 0.7, alpha * 0.35);
    cairo_pattern_add_color_stop_rgba(g, 1, kAmber.r, kAmber.g * 0.8, kAmber.b * 0.5, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, cx, cy, inner + reach, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

}  // namespace

void drawSwitch(cairo_t* cr, Rect hot, const std::string& caption, bool lit) {
    // The hot spot gives only the centre, raised by 2 points; the housing keeps its fixed size
    // however large the hot spot is.
    const double cx = hot.x + hot.w / 2, cy = hot.y + hot.h / 2 - 2;
    const double bw = 48, bh = 50;
    const double bx = cx - bw / 2, by = cy - bh / 2;
    cairo_save(cr);
    // Shadow of the housing to the lower right.
    for (int i = 4; i >= 1; --i) {
        // The largest, farthest copy comes first. Where the four overlap their opacity builds up
        // to 1 - 0.88^4, about 0.40, and it thins out towards the edge.
        roundedRect(cr, bx + 0.6 * i, by + 1.0 * i, bw, bh, 6 + i);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.12);
        cairo_fill(cr);
    }
    if (lit) {
        // Light escaping around the cap onto the plate.
        cairo_save(cr);
        // Stretches the round glow to the housing's proportions. The scale would also move the
        // centre, so cy is divided by it beforehand: cy = 100 is passed as 96, and 96 * 50 / 48 is
        // 100 again.
        cairo_scale(cr, 1.0, bh / bw);
        glow(cr, cx, cy * bw / bh, bw / 2 - 2, 9, 0.30);
        cairo_restore(cr);
    }
    // Housing: brushed bezel, bright upper-left lip.
    roundedRect(cr, bx, by, bw, bh, 6);
    linear(cr, bx, by, bx + bw * 0.4, by + bh, hex(0x4A4B50), hex(0x151518));
    cairo_fill(cr);
    // The inset leaves 1.3 points of the brighter fill showing as the lip.
    roundedRect(cr, bx + 1.3, by + 1.3, bw - 2.6, bh - 2.6, 5);
    linear(cr, bx, by, bx + bw * 0.3, by + bh, hex(0x2A2B2F), hex(0x0E0E10));
    cairo_fill(cr);
    // The lens.
    const double lx = bx + 5.5, ly = by + 5.5, lw = bw - 11, lh = bh - 11;
    roundedRect(cr, lx - 0.8, ly - 0.8, lw + 1.6, lh + 1.6, 4);
    cairo_set_source_rgb(cr, 0.01, 0.01, 0.012);
    cairo_fill(cr);
    roundedRect(cr, lx, ly, lw, lh, 3.5);
    // The inner circle sits up and left of the centre, which pulls the bright spot towards the
    // light. The outer radius, 27.75, reaches past the lens corners at about 26.9, so the last
    // stop falls just outside the glass.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - 3, cy - 4, 2, cx, cy, lw * 0.75);
    if (lit) {
        cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.93, 0.74);
        cairo_pattern_add_color_stop_rgb(g, 0.45, 0.98, 0.74, 0.34);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.78, 0.44, 0.12);
    } else {
        cairo_pattern_add_color_stop_rgb(g, 0, 0.19, 0.13, 0.07);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.07, 0.05, 0.03);
    }
    cairo_set_source(cr, g);
    // Keeps the lens path, which the sheen fills again below.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    // Glass sheen on the upper half of the lens.
    cairo_pattern_t* sheen = cairo_pattern_create_linear(lx, ly, lx + lw * 0.3, ly + lh * 0.6);
    cairo_pattern_add_color_stop_rgba(sheen, 0, 1, 1, 1, lit ? 0.22 : 0.13);
    cairo_pattern_add_color_stop_rgba(sheen, 1, 1, 1, 1, 0);
    cairo_set_source(cr, sheen);
    cairo_fill(cr);
    cairo_pattern_destroy(sheen);
    cairo_restore(cr);

    // The caption hangs from the bottom of the hot spot, not of the housing, so switches with
    // level hot spots get level captions.
    drawText(cr, caption, cx, hot.y + hot.h + 12, 9.5, Face::CaptionBold, kSilk, 0.95, 1.8);
}

void drawCartridge(cairo_t* cr, Rect a, const std::string& name, bool enabled) {
    cairo_save(cr);
    // Recessed field: the rim catches light on its lower right, shadow falls inside on the upper left.
    roundedRect(cr, a.x - 0.8, a.y - 0.8, a.w + 1.6, a.h + 1.6, 2.6);
    linear(cr, a.x, a.y, a.x + a.w * 0.1, a.y + a.h, {0, 0, 0}, {0.30, 0.30, 0.32}, 0.55);
    cairo_fill(cr);
    roundedRect(cr, a.x, a.y, a.w, a.h, 1.8);
    linear(cr, a.x, a.y, a.x, a.y + a.h, hex(0x101012), hex(0x161619));
    cairo_fill(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, a.y, 0, a.y + 10);
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0);
    // The previous fill consumed the path, so it is built again. Below the first 10 points the
    // gradient is transparent and leaves the field as it was.
    roundedRect(cr, a.x, a.y, a.w, a.h, 1.8);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Printed rules and the name.
    setColor(cr, kSilk, 0.35);
    cairo_set_line_width(cr, 0.7);
    // The rule ends 440 points from the left edge whatever the width of the field.
    cairo_move_to(cr, a.x + 34, a.y + a.h / 2 + 26);
    cairo_line_to(cr, a.x + 440, a.y + a.h / 2 + 26);
    cairo_stroke(cr);
    cairo_restore(cr);

    // Scales the printed opacities and nothing else: when disabled, the small heading goes from
    // 0.6 to 0.36 and the name from 0.97 to about 0.58.
    const double ink = enabled ? 1.0 : 0.6;
    drawText(cr, "CARTRIDGE", a.x + 35, a.y + a.h / 2 - 27, 8, Face::Caption, kSilk, 0.6 * ink, 2.6, Align::Left);
    drawText(cr, name, a.x + 34, a.y + a.h / 2 + 3, 30, Face::CaptionBold, kSilk, 0.97 * ink, 5, Align::Left);
}

void drawLamp(cairo_t* cr, Rect sq, bool lit) {
    const double cx = sq.x + sq.w / 2, cy = sq.y + sq.h / 2;
    cairo_save(cr);
    roundedRect(cr, sq.x, sq.y, sq.w, sq.h, 3);
    linear(cr, sq.x, sq.y, sq.x + sq.w * 0.3, sq.y + sq.h, hex(0x0A0A0B), hex(0x040405));
    cairo_fill(cr);
    roundedRect(cr, sq.x + 0.5, sq.y + 0.5, sq.w - 1, sq.h - 1, 2.6);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.06);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    roundedRect(cr, sq.x, sq.y, sq.w, sq.h, 3);
    // The glow reaches 19 + 16 = 35 points from the centre; the clip keeps it inside the housing.
    // The bezel has a fixed radius of 24.5, so a square under 49 points would cut it.
    cairo_clip(cr);
    if (lit) glow(cr, cx, cy, 19, 16, 0.42);
    // Chrome bezel ring.
    cairo_arc(cr, cx, cy, 24.5, 0, 2 * M_PI);
    linear(cr, cx - 20, cy - 20, cx + 20, cy + 20, hex(0x9A9AA0), hex(0x1C1C20));
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, 22.2, 0, 2 * M_PI);
    // Reversing the gradient of the ring beneath makes the inner slope face away from the light.
    linear(cr, cx - 20, cy - 20, cx + 20, cy + 20, hex(0x151518), hex(0x5A5A60));
    cairo_fill(cr);
    // Jewel lens.
    cairo_arc(cr, cx, cy, 19.5, 0, 2 * M_PI);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - 4, cy - 5, 1, cx, cy, 19.5);
    if (lit) {
        cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.97, 0.85);
        cairo_pattern_add_color_stop_rgb(g, 0.35, 1.0, 0.80, 0.42);
        cairo_pattern_add_color_stop_rgb(g, 0.8, kAmber.r * 0.9, kAmber.g * 0.75, kAmber.b * 0.45);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.55, 0.28, 0.06);
    } else {
        cairo_pattern_add_color_stop_rgb(g, 0, 0.22, 0.15, 0.08);
        cairo_pattern_add_color_stop_rgb(g, 0.7, 0.09, 0.06, 0.03);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.03, 0.02, 0.01);
    }
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Facet rings and a specular highlight on the glass.
    for (double r : {7.0, 13.0}) {
        cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, lit ? 1 : 0.6, lit ? 0.9 : 0.45, lit ? 0.7 : 0.3, lit ? 0.18 : 0.10);
        cairo_set_line_width(cr, 0.6);
        cairo_stroke(cr);
    }
    cairo_save(cr);
    // Moving to the spot before flattening keeps the squash from shifting it: the circle of radius
    // 6.5 becomes 3.9 points high on either side of its centre.
    cairo_translate(cr, cx - 6.5, cy - 8);
    cairo_scale(cr, 1.0, 0.6);
    cairo_arc(cr, 0, 0, 6.5, 0, 2 * M_PI);
    cairo_pattern_t* hl = cairo_pattern_create_radial(0, 0, 0, 0, 0, 6.5);
    cairo_pattern_add_color_stop_rgba(hl, 0, 1, 1, 1, lit ? 0.65 : 0.35);
    cairo_pattern_add_color_stop_rgba(hl, 1, 1, 1, 1, 0);
    cairo_set_source(cr, hl);
    cairo_fill(cr);
    cairo_pattern_destroy(hl);
    // Ends the squash; the next restore ends the clip.
    cairo_restore(cr);
    cairo_restore(cr);
}

void drawScrew(cairo_t* cr, double cx, double cy, double r, double turn) {
    cairo_save(cr);
    cairo_arc(cr, cx + 0.3, cy + 0.5, r + 1.0, 0, 2 * M_PI);
    linear(cr, cx - r, cy - r, cx + r, cy + r, {0, 0, 0}, {0.22, 0.22, 0.24}, 0.8);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.4, cy - r * 0.45, r * 0.1, cx, cy, r * 1.05);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.62, 0.62, 0.64);
    cairo_pattern_add_color_stop_rgb(g, 0.6, 0.28, 0.28, 0.30);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.10, 0.10, 0.11);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // The head is painted before the turn, so its highlight stays towards the light while the
    // slots rotate about the centre. Positive angles turn clockwise, as y points down.
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, turn * M_PI / 180);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 2; ++i) {
        cairo_move_to(cr, -r * 0.6, 0);
        cairo_line_to(cr, r * 0.6, 0);
        cairo_set_line_width(cr, r * 0.26);
        cairo_set_source_rgba(cr, 0.02, 0.02, 0.02, 0.9);
        cairo_stroke(cr);
        // The slot's half width is 0.13 r, so this faint line straddles its edge. It belongs to
        // the slot's own frame and turns with it.
        cairo_move_to(cr, -r * 0.6, r * 0.12);
        cairo_line_to(cr, r * 0.6, r * 0.12);
        cairo_set_line_width(cr, r * 0.07);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
        cairo_stroke(cr);
        cairo_rotate(cr, M_PI / 2);
    }
    cairo_restore(cr);
}

}  // namespace velmora::artwork
