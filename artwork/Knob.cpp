/*
 * Renders knob bodies pixel by pixel and prints the scales around them. drawKnobBody lays down the
 * shadows with cairo, fills an offscreen image by asking bodyPixel for each pixel, and paints that
 * image on top. bodyPixel picks a zone by distance from the centre, as a fraction of the radius,
 * and takes the light on cap and skirt from capLight and skirtLight. drawKnobScale works
 * separately and uses the same radius and shape fractions, which keeps ticks and labels in
 * proportion to the body.
 */
#include "artwork/Knob.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "artwork/Canvas.h"
#include "artwork/Texture.h"

namespace velmora::artwork {

namespace {

double mix(double a, double b, double t) { return a + (b - a) * t; }
// Eases from 0 at e0 to 1 at e1 with flat ends, so zones blend without a visible crease. The two
// edges must differ, since their distance is the divisor.
double smooth(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Components run from 0 to 1 and are not premultiplied; drawKnobBody multiplies by alpha when it
// packs them.
struct Px {
    double r, g, b, a;
};

// One pixel of the body at offset (x, y) points from the centre.
Px bodyPixel(double x, double y, double radius, const KnobShape& shape, int ridges) {
    const double d = std::hypot(x, y);
    const double rho = d / radius;
    // The exact centre has no direction; zero stands in for it and avoids dividing by zero.
    const double ux = d > 0 ? x / d : 0, uy = d > 0 ? y / d : 0;
    const double facing = ux * kToLightX + uy * kToLightY;  // -1 .. 1
    const double px = 1.0 / (radius * kPixelsPerPoint);     // one pixel in rho
    const double capR = shape.cap, chamfer = shape.cap + 0.05;
    double v;
    double tint = 1.06;

    if (rho < capR) {
        // Spun cap: diagonal light, a bow-tie sheen along the light axis, fine concentric rings.
        const double t = capLight(x, y, radius * capR);
        // The angle is measured from the light axis. Because of the absolute value, the sheen
        // peaks at both ends of that axis, and the tenth power narrows it: 45 degrees off, only
        // about 0.03 remains.
        const double phi = std::atan2(y, x) - std::atan2(kToLightY, kToLightX);
        const double sheen = std::pow(std::fabs(std::cos(phi)), 10.0);
        // Truncating d * 9 gives the same hash input to a whole ring a ninth of a point wide, so
        // the noise forms circles instead of grain.
        const double rings = hashUnit(uint32_t(d * 9.0), 3, 77) - 0.5;
        v = mix(kCapBottom.r, kCapTop.r, t) * 0.92 + 0.055 * sheen * (0.6 + 0.4 * t) + 0.012 * rings;
        // A soft dome: darker towards the rim.
        v *= 1.0 - 0.18 * smooth(0.55, 1.0, rho / capR);
        // Groove between cap and skirt.
        v *= 1.0 - 0.75 * smooth(capR - 2.5 * px, capR, rho);
    } else if (rho < chamfer) {
        // Chamfer sloping down and out: lit on the upper left.
        v = 0.07 + 0.16 * std::max(facing, 0.0) + 0.03 * facing;
        // Starts at 0.25, the value the cap's groove factor ends on, so the groove is equally dark
        // on both sides of the edge.
        v *= 0.25 + 0.75 * smooth(capR, capR + 2 * px, rho);
    } else if (rho < 0.955) {
        // Knurled skirt: ridges tilt the surface sideways; valleys sit in shadow.
        const double l = skirtLight(x, y, ridges);
        const double phi = std::atan2(y, x);
        // Crest is 1 on top of a ridge and 0 in a valley. A whole number of ridges makes the
        // pattern close where atan2 jumps from pi to -pi.
        const double crest = 0.5 + 0.5 * std::cos(ridges * phi);
        v = (0.030 + 0.16 * l + 0.10 * std::pow(l, 6.0)) * (0.55 + 0.45 * crest);
        // The top of the skirt is a little lighter where it meets the chamfer.
        v += 0.02 * (1 - smooth(chamfer, chamfer + 0.08, rho)) * std::max(facing, 0.0);
        tint = 1.08;
    } else {
        // Rounded rim.
        const double t = (rho - 0.955) / 0.045;
        v = 0.05 + 0.14 * std::max(facing, 0.0) * (1 - t) + 0.02 * facing;
        v *= 1.0 - 0.4 * t;
    }
    // Softens the outline over one pixel: half a pixel inside the rim gives 1, the rim itself 0.5,
    // half a pixel outside 0.
    const double alpha = std::clamp((1.0 - rho) / px + 0.5, 0.0, 1.0);
    // Outside the rim t exceeds 1 and the formulas leave their range; the clamp catches that, and
    // alpha is 0 beyond the soft edge.
    v = std::clamp(v, 0.0, 1.0);
    return {v, v, std::min(1.0, v * tint), alpha};
}

}  // namespace

double capLight(double x, double y, double capRadius) {
    // Projects the offset onto the light axis: the centre gives 0.5, the upper-left edge 1 and the
    // lower-right edge 0. capRadius must not be zero.
    const double diag = (x * kToLightX + y * kToLightY) / capRadius;  // -1 .. 1
    return std::clamp(0.5 + 0.5 * diag, 0.0, 1.0);
}

double skirtLight(double x, double y, int ridges) {
    const double d = std::hypot(x, y);
    if (d <= 0) return 0.5;
    const double ux = x / d, uy = y / d;
    const double phi = std::atan2(y, x);
    // Sine is zero on crests and in valleys and largest on the flanks, so one flank of a ridge
    // turns towards the light and the other away.
    const double tilt = std::sin(ridges * phi);
    // Surface normal: cone slope outwards plus the ridge's sideways tilt.
    const double nx = 0.55 * ux - 0.7 * tilt * uy, ny = 0.55 * uy + 0.7 * tilt * ux;
    const double f = nx * kToLightX + ny * kToLightY;
    // The normal can be about 0.89 long, which would give 0.5 + 0.53, so the clamp is needed at
    // the brightest flanks.
    return std::clamp(0.5 + 0.6 * f, 0.0, 1.0);
}

void drawKnobBody(cairo_t* cr, double cx, double cy, double radius, const KnobShape& shape, int ridges) {
    // Soft shadow to the lower right, and a tight contact shadow.
    cairo_save(cr);
    // The shadow is fullest within 0.8 of the radius, mostly under the body, and ends about 1.25
    // radii below the knob's centre.
    cairo_pattern_t* sh = cairo_pattern_create_radial(cx + 0.05 * radius, cy + 0.09 * radius, radius * 0.8,
                                                      cx + 0.05 * radius, cy + 0.09 * radius, radius * 1.16);
    cairo_pattern_add_color_stop_rgba(sh, 0, 0, 0, 0, 0.62);
    cairo_pattern_add_color_stop_rgba(sh, 0.5, 0, 0, 0, 0.25);
    cairo_pattern_add_color_stop_rgba(sh, 1, 0, 0, 0, 0);
    cairo_set_source(cr, sh);
    cairo_arc(cr, cx + 0.05 * radius, cy + 0.09 * radius, radius * 1.16, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(sh);
    cairo_arc(cr, cx + 0.3, cy + 0.6, radius + 0.9, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
    cairo_fill(cr);
    cairo_restore(cr);

    // Leaves a point on either side for the soft edge: radius 40 gives 82 points, or 164 pixels,
    // and half is then 41.
    const int side = int(std::ceil((radius + 1) * 2 * kPixelsPerPoint));
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
    const int stride = cairo_image_surface_get_stride(s) / 4;
    const double half = side / (2 * kPixelsPerPoint);
    for (int py = 0; py < side; ++py)
        for (int px = 0; px < side; ++px) {
            const double x = (px + 0.5) / kPixelsPerPoint - half, y = (py + 0.5) / kPixelsPerPoint - half;
            const Px p = bodyPixel(x, y, radius, shape, ridges);
            // Cairo expects colour premultiplied by alpha. As bodyPixel keeps its components at 1
            // or less, no colour byte exceeds the alpha byte, which is c(1.0).
            auto c = [&](double v) { return uint32_t(std::clamp(v * p.a * 255.0 + 0.5, 0.0, 255.0)); };
            data[py * stride + px] = (c(1.0) << 24) | (c(p.r) << 16) | (c(p.g) << 8) | c(p.b);
        }
    cairo_surface_mark_dirty(s);
    // Makes the image count as side / 2 points wide; without this it would be painted at twice its
    // size.
    cairo_surface_set_device_scale(s, kPixelsPerPoint, kPixelsPerPoint);
    cairo_set_source_surface(cr, s, cx - half, cy - half);
    cairo_paint(cr);
    cairo_surface_destroy(s);
}

void drawKnobScale(cairo_t* cr, double cx, double cy, double radius, const KnobShape& shape, const Scale& scale,
                   double fromDegrees, double toDegrees, double labelSize) {
    const int steps = scale.labelCount - 1;
    // Eleven labels with one minor tick give 10 * 2 = 20 intervals and 21 strokes, both ends
    // included. There must be at least two labels, or the arc would be divided by zero.
    const int ticks = steps * (scale.minorPerStep + 1);
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, kSilk, 0.92);
    for (int i = 0; i <= ticks; ++i) {
        const bool major = i % (scale.minorPerStep + 1) == 0;
        const double deg = fromDegrees + (toDegrees - fromDegrees) * i / ticks;
        const double a = deg * M_PI / 180.0;
        const double sx = std::sin(a), sy = -std::cos(a);  // 0 up, clockwise
        const double r0 = shape.tickFrom * radius;
        const double r1 = major ? shape.tickTo * radius : mix(shape.tickFrom, shape.tickTo, 0.55) * radius;
        cairo_set_line_width(cr, major ? 1.1 : 0.75);
        cairo_move_to(cr, cx + sx * r0, cy + sy * r0);
        cairo_line_to(cr, cx + sx * r1, cy + sy * r1);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    for (int i = 0; i <= steps; ++i) {
        // Label i falls on major tick i * (minorPerStep + 1), since both loops divide the same arc
        // evenly.
        const double deg = fromDegrees + (toDegrees - fromDegrees) * i / steps;
        const double a = deg * M_PI / 180.0;
        const double r = shape.labelAt * radius;
        drawText(cr, scale.labels[i], cx + std::sin(a) * r, cy - std::cos(a) * r, labelSize, Face::NumeralBold, kSilk,
                 0.95);
    }
}

}  // namespace velmora::artwork
