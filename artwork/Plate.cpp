/*
 * Draws the front plate and the drawer face into a Canvas, in layers whose order matters. Brushed
 * metal goes on first, because paintBrushed writes opaque pixels straight into the surface, then
 * the raised edges, then the pieces. Both images draw from the one kPieces table, and drawPieces
 * picks the entries that belong to the area it is given. A LitState chooses the look of the lit
 * pieces, which are clipped to the part the panel cuts for them.
 */
#include "artwork/Plate.h"

#include <cmath>
#include <cstring>

#include "artwork/Hardware.h"
#include "artwork/Knob.h"
#include "artwork/Layout.h"
#include "artwork/Meter.h"
#include "artwork/Texture.h"

namespace velmora::artwork {

namespace {

bool isLit(Light light, const LitState& s) {
    switch (light) {
    case Light::Meter: return s.meter;
    case Light::Power: return s.power;
    case Light::High: return s.high;
    case Light::Mid: return s.mid;
    case Light::TypeA: return s.typeA;
    case Light::Stressor: return s.stressor;
    case Light::None: return false;
    }
    return false;
}

// The part the panel cuts for a lit piece, in panel points; lit drawing never leaves it.
Rect partFor(Light light, const Rect& pieceRect) {
    // The part constants count y from the top of the plate while pieces use panel points, so the
    // plate's offset is added before the two can be compared or clipped.
    auto panel = [](Rect r) { return Rect{r.x, r.y + kPlateTop, r.w, r.h}; };
    switch (light) {
    case Light::Meter: return panel(kMeterPart);
    case Light::Power: return panel(kPowerPart);
    case Light::High: return panel(kHighPart);
    case Light::Mid: return panel(kMidPart);
    // Drawing asks for a part only when a piece has a light, so this case serves the cartridge
    // lights, which keep to their own rectangle.
    default: return pieceRect;
    }
}

// The comparisons include the edges, so a piece flush with the border of the area still counts as
// inside.
bool inside(Rect r, Rect area) {
    return r.x >= area.x && r.y >= area.y && r.x + r.w <= area.x + area.w && r.y + r.h <= area.y + area.h;
}

// Raised edges of a plate: light on the top and left, shade on the bottom and right.
void bevel(cairo_t* cr, Rect r) {
    cairo_save(cr);
    cairo_set_line_width(cr, 1.0);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.10);
    // The half-point offset keeps a line of width 1 wholly inside the rectangle: with r.y = 36 it
    // is centred on 36.5 and covers 36 to 37.
    cairo_move_to(cr, r.x, r.y + 0.5);
    cairo_line_to(cr, r.x + r.w, r.y + 0.5);
    cairo_move_to(cr, r.x + 0.5, r.y);
    cairo_line_to(cr, r.x + 0.5, r.y + r.h);
    cairo_stroke(cr);
    // Stroked second, so the shade lies over the light at the two corners where they meet.
    cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
    cairo_move_to(cr, r.x, r.y + r.h - 0.5);
    cairo_line_to(cr, r.x + r.w, r.y + r.h - 0.5);
    cairo_move_to(cr, r.x + r.w - 0.5, r.y);
    cairo_line_to(cr, r.x + r.w - 0.5, r.y + r.h);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void drawKnobPiece(cairo_t* cr, const Placement& p) {
    const bool trim = p.piece == Piece::Trim;
    const double radius = p.rect.w / 2, cx = p.rect.x + radius, cy = p.rect.y + radius;
    const KnobShape& shape = trim ? kTrimShape : kMainShape;
    // One index reads both kKnobs and kScales, so the two tables must keep the same order.
    const panel::KnobRow& knob = panel::kKnobs[p.knob];
    const Scale& scale = kScales[p.knob];
    drawKnobScale(cr, cx, cy, radius, shape, scale, knob.minAngle, knob.maxAngle, trim ? 7.5 : 9);
    drawKnobBody(cr, cx, cy, radius, shape, trim ? kTrimRidges : kMainRidges);
    if (scale.unit) drawText(cr, scale.unit, cx, cy + radius + 11, 7.5, Face::Numeral, kSilk, 0.7, 0.8);
    drawText(cr, p.label, cx, cy + radius + (trim ? 27 : 37), trim ? 9 : 11.5, Face::CaptionBold, kSilk, 0.95,
             trim ? 1.8 : 3.0);
}

// Everything in `area` except lit pieces outside it.
void drawPieces(cairo_t* cr, const LitState& lit, Rect area) {
    for (const Placement& p : kPieces) {
        // Captions and screws are placed by a point, and their rectangle holds a size rather than
        // an extent, so they pass here and are tested by y below.
        if (!inside(p.rect, area) && p.piece != Piece::Caption && p.piece != Piece::Screw) continue;
        const bool on = isLit(p.light, lit);
        // Saved and restored for each piece, because Cairo clips only ever shrink: without it, one
        // piece's clip would cut off the next.
        cairo_save(cr);
        if (p.light != Light::None) {
            const Rect part = partFor(p.light, p.rect);
            cairo_rectangle(cr, part.x, part.y, part.w, part.h);
            cairo_clip(cr);
        }
        switch (p.piece) {
        case Piece::MeterWindow: drawMeter(cr, p.rect, on); break;
        case Piece::Switch: drawSwitch(cr, p.rect, p.label, on); break;
        // A cartridge follows cartridgesEnabled and not `on`, so it can look enabled while its
        // light is off.
        case Piece::Cartridge: drawCartridge(cr, p.rect, p.label, lit.cartridgesEnabled); break;
        case Piece::Lamp: drawLamp(cr, p.rect, on); break;
        case Piece::Knob:
        case Piece::Trim: drawKnobPiece(cr, p); break;
        case Piece::Caption:
            // Strict on both sides, so an anchor exactly on the border of the area is not drawn.
            if (p.rect.y > area.y && p.rect.y < area.y + area.h) {
                if (!std::strcmp(p.label, "VELMORA"))
                    drawText(cr, p.label, p.rect.x, p.rect.y, p.rect.h, Face::CaptionBold, kSilk, 0.9, 7);
                else
                    drawText(cr, p.label, p.rect.x, p.rect.y, p.rect.h, Face::Caption, kSilk, 0.8, 2.2);
            }
            break;
        case Piece::Screw:
            // The last argument comes from the position alone, so a screw looks the same on all
            // three plate images: x = 20, y = 50 gives 290, and 290 mod 90 = 20.
            if (p.rect.y > area.y && p.rect.y < area.y + area.h)
                drawScrew(cr, p.rect.x, p.rect.y, p.rect.w, std::fmod(p.rect.x * 7 + p.rect.y * 3, 90.0));
            break;
        }
        cairo_restore(cr);
    }
}

// The bracket that groups HIGH and MID above the MODE caption.
void drawModeBracket(cairo_t* cr) {
    cairo_save(cr);
    setColor(cr, kSilk, 0.55);
    cairo_set_line_width(cr, 0.8);
    // The two halves turn up by 4 points at their outer ends and leave 416 to 452 open, centred on
    // 434 like the whole bracket.
    const double y = 216;
    cairo_move_to(cr, 378, y - 4);
    cairo_line_to(cr, 378, y);
    cairo_line_to(cr, 416, y);
    cairo_move_to(cr, 452, y);
    cairo_line_to(cr, 490, y);
    cairo_line_to(cr, 490, y - 4);
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace

void drawPlate(Canvas& canvas, const LitState& lit) {
    cairo_t* cr = canvas.cr;
    // The seed is the same for each plate state, so the grain matches when a part of one plate is
    // laid over another.
    paintBrushed(canvas, kPlate.x, kPlate.y, kPlate, kPlateBase, 1);
    bevel(cr, kPlate);
    drawModeBracket(cr);
    drawPieces(cr, lit, kPlate);
}

void drawDrawer(Canvas& canvas) {
    cairo_t* cr = canvas.cr;
    const Rect d = kDrawer;
    // The face is inset by 6 points at the sides and bottom and 4 at the top, so this colour
    // remains visible as a rim around it.
    cairo_set_source_rgb(cr, kBody.r, kBody.g, kBody.b);
    cairo_paint(cr);
    // The drawer's face sits a little inside the opening, a shade lighter than the plate.
    const Rect face{d.x + 6, d.y + 4, d.w - 12, d.h - 10};
    paintBrushed(canvas, d.x, d.y, face, kDrawerBase, 2);
    bevel(cr, face);
    // The plate above throws a shadow onto the drawer.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, d.y, 0, d.y + 14);
    // The shadow fades evenly over 14 points, so halfway down its alpha is about 0.375.
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0.75);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0);
    cairo_rectangle(cr, d.x, d.y, d.w, 14);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    drawText(cr, "VOICING", 120, d.y + 70, 10, Face::CaptionBold, kSilk, 0.8, 4);
    drawText(cr, "TRIMS", 120, d.y + 86, 8, Face::Caption, kSilk, 0.55, 3.5);
    drawPieces(cr, kPlate3, face);
}

}  // namespace velmora::artwork
