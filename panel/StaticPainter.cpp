/*
 * Composes the plate from back to front: header strip, dark backing, base plate, lit parts,
 * shading and, when open, the drawer. Lit and unlit looks are not drawn but cut from the plate
 * images, whose switch parts differ in what is lit, so each part is copied from the plate that
 * shows it in the wanted state. The small helpers all work on the current Cairo context and its
 * current path, which makes the order of path, fill and stroke matter.
 */
#include "panel/StaticPainter.h"

#include <cairo.h>

#include "panel/PanelImages.h"
#include "panel/Switches.h"
#include "ui/drawing/Context.h"
#include "ui/drawing/Drawing.h"

namespace velmora::panel {

namespace {

using zam::ui::cg;
using zam::ui::rgb;

void setColor(int color, double alpha) {
    const zam::ui::Color c = rgb(color, alpha);
    cairo_set_source_rgba(cg(), c.red, c.green, c.blue, c.alpha);
}

// Fills the current path with a gradient from `top` to `bottom` over [y, y + height].
void fillTopToBottom(double y, double height, int top, int bottom) {
    const zam::ui::Color a = rgb(top, 1.0), b = rgb(bottom, 1.0);
    cairo_pattern_t* g = cairo_pattern_create_linear(0.0, y, 0.0, y + height);
    cairo_pattern_add_color_stop_rgb(g, 0.0, a.red, a.green, a.blue);
    cairo_pattern_add_color_stop_rgb(g, 1.0, b.red, b.green, b.blue);
    cairo_set_source(cg(), g);
    // The path survives the fill so that a caller can stroke the same outline; a caller that does
    // not must clear it. Cairo holds its own reference to the gradient, so it can be destroyed
    // below.
    cairo_fill_preserve(cg());
    cairo_pattern_destroy(g);
}

void roundedRect(const CGRect& r, double radius) {
    cairo_t* cr = cg();
    const double x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    // Without a new sub-path the first arc would be joined by a line to whatever point was
    // current.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1 - radius, y0 + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x1 - radius, y1 - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x0 + radius, y1 - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x0 + radius, y0 + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void fillRect(const CGRect& r, int color, double alpha) {
    cairo_rectangle(cg(), r.x, r.y, r.width, r.height);
    setColor(color, alpha);
    cairo_fill(cg());
}

void drawHeader(bool drawerOpen) {
    cairo_t* cr = cg();
    cairo_rectangle(cr, 0, 0, kWidth, kPlateTop);
    fillTopToBottom(0, kPlateTop, 0x222326, 0x121315);
    // Drops the strip's rectangle kept by the fill, or it would join the next path.
    cairo_new_path(cr);
    zam::ui::line({0, 35.5}, {kWidth, 35.5}, 1.0, {0, 0, 0, 0.8});

    zam::ui::textFont("ZAMBRO", "AvenirNext-DemiBold", {66, 18}, 12, rgb(0xEDE3CF, 1), 3.5);
    zam::ui::textFont("ROREZ", "AvenirNext-Regular", {134, 18}, 12, rgb(0x9C9286, 1), 3.5);

    for (const CGRect& box : {kPrev, kPreset, kNext, kDrawerBtn}) {
        roundedRect(box, 5);
        fillTopToBottom(box.y, box.height, 0x0B0B0C, 0x17181B);
        cairo_set_line_width(cr, 0.8);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.09);
        cairo_stroke(cr);
    }
    zam::ui::text("◀", {midX(kPrev), 18}, 9, rgb(0xBDB4A4, 1), false, 0.6);
    zam::ui::text("▶", {midX(kNext), 18}, 9, rgb(0xBDB4A4, 1), false, 0.6);
    zam::ui::textFont(drawerOpen ? "ZAM  ▴" : "ZAM  ▾", "AvenirNext-DemiBold", {midX(kDrawerBtn), 18}, 10,
                      rgb(0xF2A33A, 1), 2.5);
}

void drawPlate(const Switches& s) {
    const Images& im = images();
    // MID is tested first, so the cartridge choice has no effect on the base plate there.
    drawPart(s.mid ? im.plate3 : s.stressor ? im.plate2 : im.plate1, {0, 0, kPlate.width, kPlate.height});
    // Plate 1 holds the lit meter, POWER and HIGH and the unlit MID; plate 2 the opposite.
    drawPart(s.power ? im.plate1 : im.plate2, kMeterPart);
    drawPart(s.power ? im.plate1 : im.plate2, kPowerPart);
    drawPart(s.power && !s.mid ? im.plate1 : im.plate2, kHighPart);
    // The source is swapped for MID because plate 1 is the one with MID dark. With POWER off, HIGH
    // comes from plate 2 and MID from plate 1, so both are unlit.
    drawPart(s.power && s.mid ? im.plate2 : im.plate1, kMidPart);

    if (s.mid) {
        // The cartridge selectors do nothing in MID mode.
        fillRect(kTypeAArea, 0x000000, 0.45);
        fillRect(kStressorArea, 0x000000, 0.45);
    } else if (!s.power) {
        // Only the chosen cartridge's lamp is dimmed, and only in HIGH mode; in MID the shading
        // above already covers both areas.
        fillRect(s.stressor ? kStressorLamp : kTypeALamp, 0x1A140A, 0.34);
    }
}

void drawDrawer() {
    const zam::ui::Image& drawer = images().drawer;
    // A missing image leaves the dark backing from drawStatic in view.
    if (!drawer) return;
    cairo_t* cr = cg();
    zam::ui::SavedState saved;
    cairo_rectangle(cr, 0, kHeight, kWidth, kDrawerHeight);
    cairo_clip(cr);
    cairo_translate(cr, 0, kHeight);
    // Width and height scale separately, so the image fills the 1200 × 170 drawer whatever its
    // pixel size.
    cairo_scale(cr, kWidth / drawer.pixelWidth(), kDrawerHeight / drawer.pixelHeight());
    cairo_set_source_surface(cr, drawer.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
}

}  // namespace

void drawStatic(zam::ui::PanelController& c) {
    const Switches s = switches(c);
    zam::ui::SavedState saved;
    drawHeader(c.drawerOpen);
    // The backing reaches from y 36 to 536, or to 706 with the drawer open, and shows wherever an
    // image is missing.
    fillRect({0, kPlateTop, kWidth, kPlate.height + (c.drawerOpen ? kDrawerHeight : 0.0)}, 0x0C0C0E, 1);
    drawPlate(s);
    if (c.drawerOpen) drawDrawer();
}

}  // namespace velmora::panel
