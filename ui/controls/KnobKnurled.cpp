/*
 * Paints the three knurled knob looks with cairo, each as a stack of layers where later ones cover
 * the inner ends of earlier ones. The ridges take their brightness from their angle, so the light
 * stays put while the pointer, drawn from k.angle, turns. Highlights that would spill over an edge
 * are drawn inside a clip held by a scoped SavedState. Minimum line widths keep the detail visible
 * on small knobs.
 */
#include <algorithm>
#include <cmath>

#include "ui/drawing/Context.h"
#include "ui/drawing/Drawing.h"
#include "ui/controls/KnobStyles.h"
#include "ui/drawing/Paint.h"
#include "ui/drawing/Shadow.h"
#include "ui/drawing/Theme.h"

namespace zam::ui {

using namespace paint;

namespace {

// Knurl and spun highlights fall from the upper left (theta = -45 degrees).
double lightFromUpperLeft(double theta) { return 0.5 + 0.5 * std::cos(theta + M_PI / 4); }

void disc(CGPoint c, double r, Color color) {
    circlePath(c, r);
    fillWith(color);
}

}  // namespace

// Style 4: black knurled skirt, glossy dark cap.
void drawBlackKnurledKnob(const KnobLook& k) {
    const CGPoint c = k.c;
    const double r = k.r;
    const Color pointer = rgb(theme().pointerColor, 1);
    shadowed(0.16 * r, 0.45 * r, 0.85, [&] { disc(c, r, srgb(5, 5, 5)); });
    circlePath(c, r);
    fillRadial(squareAround(c, r), -0.25, 0.4, {{srgb(58, 58, 64), 0}, {srgb(20, 20, 22), 0.55}, {srgb(5, 5, 5), 1}});

    int n = k.big ? 72 : 40;
    // Ridges start at 0.87 r, just outside the 0.86 r disc painted next. Their opacity runs from
    // 0.04 at the lower right to 0.17 at the upper left.
    for (int i = 0; i < n; ++i) {
        double theta = 2 * M_PI * i / n;
        line(polar(c, theta, 0.87 * r), polar(c, theta, 0.995 * r), std::max(0.025 * r, 0.8),
             white(0.04 + 0.13 * lightFromUpperLeft(theta)));
    }
    circlePath(c, 0.86 * r);
    fillLinear(squareAround(c, 0.86 * r), -90, {{srgb(46, 46, 51), 0}, {srgb(7, 7, 8), 1}});

    const double cap = 0.72 * r;
    circlePath(c, cap);
    fillRadial(squareAround(c, cap), -0.3, 0.45,
               {{srgb(70, 70, 77), 0}, {srgb(30, 30, 34), 0.6}, {srgb(14, 14, 16), 1}});
    circlePath(c, cap);
    strokeWith(white(0.12), 0.8);
    {
        // The highlight needs the clip: its centre is 0.38 r out and its radius 0.42 r, so it
        // reaches 0.80 r, past the cap edge at 0.72 r. The block ends the clip before the rim and
        // pointer are drawn.
        SavedState clip;
        circlePath(c, cap);
        cairo_clip(cg());
        CGPoint h{c.x - 0.38 * r * std::sin(radians(40)), c.y - 0.38 * r * std::cos(radians(40))};
        circlePath(h, 0.42 * r);
        fillRadial(squareAround(h, 0.42 * r), 0, 0, {{white(0.2), 0}, {white(0), 1}});
    }
    circlePath(c, r - 0.4);
    strokeWith(black(0.9), 1);

    double w = std::max(0.07 * r, 2.0);
    // The pointer comes in two parts, on the cap and on the knurled skirt. The gap from 0.68 r to
    // 0.88 r leaves the bevel between them unmarked.
    line(polar(c, k.angle, 0.18 * r), polar(c, k.angle, 0.68 * r), w, pointer);
    line(polar(c, k.angle, 0.88 * r), polar(c, k.angle, 0.99 * r), 0.9 * w, pointer);
}

// Style 5: large knurled knob, optionally tinted skirt, spun-metal cap, value arc.
void drawTintedKnurledKnob(const KnobLook& k) {
    const Theme& t = theme();
    const CGPoint c = k.c;
    const double r = k.r;
    shadowed(0.18 * r, 0.5 * r, 0.9, [&] { disc(c, r, srgb(5, 5, 5)); });
    circlePath(c, r);
    fillRadial(squareAround(c, r), -0.25, 0.4, {{srgb(44, 45, 49), 0}, {srgb(18, 18, 20), 0.6}, {srgb(6, 6, 7), 1}});
    // arcColor has one of two uses here: it tints the skirt when colorOnArc is off, and colours
    // the value arc further down when it is on.
    if (k.arcColor >= 0 && !t.colorOnArc) {
        circlePath(c, r);
        fillRadial(
            squareAround(c, r), -0.25, 0.4,
            {{towardWhite(k.arcColor, 0.22), 0}, {rgb(k.arcColor, 1), 0.45}, {towardBlack(k.arcColor, 0.55), 1}});
    }

    int n = k.big ? 110 : 60;
    for (int i = 0; i < n; ++i) {
        double theta = 2 * M_PI * i / n;
        // Odd ridges stay at a faint 0.03, while even ones range from 0.05 to 0.21 with the light,
        // so the skirt reads as alternating grooves and crests.
        double alpha = i % 2 ? 0.03 : 0.05 + 0.16 * lightFromUpperLeft(theta);
        line(polar(c, theta, 0.8 * r), polar(c, theta, 0.995 * r), std::max(0.016 * r, 0.6), white(alpha));
    }
    circlePath(c, 0.8 * r);
    fillLinear(squareAround(c, 0.8 * r), -90, {{srgb(85, 86, 92), 0}, {srgb(10, 10, 11), 1}});

    const double rho = 0.74 * r;
    circlePath(c, rho);
    // In this look arcEndColor tints the cap, not the end of an arc, and -1 leaves the cap plain
    // grey.
    if (k.arcEndColor < 0)
        fillWith(srgb(38, 39, 43));
    else
        fillRadial(squareAround(c, rho), -0.3, 0.4,
                   {{towardWhite(k.arcEndColor, 0.15), 0}, {towardBlack(k.arcEndColor, 0.45), 1}});
    {
        SavedState clip;
        circlePath(c, rho);
        cairo_clip(cg());
        // The sixth power narrows the shine to two opposite streaks, at -45 and 135 degrees, with
        // opacity 0.22 there and 0.02 at right angles to them. The finish runs to rho + 1 so that
        // the clip, not the wedges, forms the edge.
        wedgeFinish(c, rho + 1, 144,
                    [](double theta) { return 0.02 + 0.2 * std::pow(std::fabs(std::cos(theta + M_PI / 4)), 6); });
        for (double radius = 2; radius < rho; radius += 1.6) {
            bool odd = static_cast<long>(std::floor(radius * 10)) % 2 != 0;
            circlePath(c, radius);
            strokeWith(odd ? white(0.035) : black(0.035), 0.5);
        }
    }
    circlePath(c, rho);
    strokeWith(white(0.16), 1);

    // The same flag decides the coloured ring here and the pointer at the end, so both change
    // together.
    const bool ringed = k.capColor >= 0 && t.capRing;
    if (ringed) {
        circlePath(c, rho - std::max(0.035 * r, 1.2));
        strokeWith(rgb(k.capColor, 0.9), std::max(0.045 * r, 1.2));
    }
    circlePath(c, r - 0.4);
    strokeWith(black(0.9), 1);

    // A negative valueArcColor leaves out the dark track as well as the lit arc. The track covers
    // the whole sweep at 0.88 r, on the knurled skirt.
    if (t.valueArcColor >= 0) {
        const double d = 0.88 * r, w = std::max(0.11 * r, 2.6);
        SavedState round;
        cairo_set_line_cap(cg(), CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cg(), CAIRO_LINE_JOIN_ROUND);
        polylineArcPath(c, d, -k.sweep, k.sweep, 0.05);
        strokeWith(black(0.45), w);
        double a0 = k.ringStart();
        // Within 0.01 radian of the start nothing is lit; with round caps, even a tiny arc would
        // show as a dot. The absolute value is needed because a centred knob below its middle has
        // an angle smaller than a0.
        if (std::fabs(k.angle - a0) > 0.01) {
            int arc = k.arcColor >= 0 && t.colorOnArc ? k.arcColor : t.valueArcColor;
            glowing(2.2 * w, rgb(arc, 0.85), [&] {
                cairo_set_line_cap(cg(), CAIRO_LINE_CAP_ROUND);
                cairo_set_line_join(cg(), CAIRO_LINE_JOIN_ROUND);
                polylineArcPath(c, d, a0, k.angle, 0.05);
                strokeWith(rgb(arc, 1), w);
            });
        }
    }

    if (ringed) {
        line(polar(c, k.angle, 0.5 * rho), polar(c, k.angle, 0.9 * rho), std::max(0.06 * r, 2.0), rgb(k.capColor, 1));
    } else if (k.big && k.capColor >= 0) {
        // A glowing jewel instead of a line.
        CGPoint p = polar(c, k.angle, 0.8 * rho);
        double w = std::max(0.065 * r, 2.5);
        circlePath(p, 2.4 * w);
        fillRadial(squareAround(p, 2.4 * w), 0, 0, {{rgb(k.capColor, 0.45), 0}, {rgb(k.capColor, 0), 1}});
        circlePath(p, w);
        fillRadial(squareAround(p, w), -0.2, 0.3, {{towardWhite(k.capColor, 0.55), 0}, {rgb(k.capColor, 1), 1}});
    } else {
        line(polar(c, k.angle, 0.5 * rho), polar(c, k.angle, 0.93 * rho), std::max(0.05 * r, 1.8),
             rgb(t.pointerColor, 1));
    }
}

// Style 11: a silver knurled ring; the centre stays open.
void drawOpenRingKnob(const KnobLook& k) {
    const CGPoint c = k.c;
    const double r = k.r, inner = 0.74 * r;
    // The even-odd rule leaves the inner circle open whichever way the two circles run. It applies
    // to both the fill and the clip below, so the ridges and the gradient stay out of the centre
    // too.
    auto ringPath = [&] {
        circlePath(c, r);
        circlePath(c, inner);
        cairo_set_fill_rule(cg(), CAIRO_FILL_RULE_EVEN_ODD);
    };
    shadowed(0.08 * r, 0.25 * r, 0.8, [&] {
        ringPath();
        fillWith(srgb(110, 112, 117));
    });
    {
        SavedState clip;
        ringPath();
        cairo_clip(cg());
        fillOval(c, r, srgb(201, 203, 207), srgb(94, 96, 101), -70);
        // Lines alternate light and dark every 5 degrees. The count must stay even, or two light
        // ones would meet at twelve o'clock.
        for (int i = 0; i < 72; ++i) {
            double theta = 2 * M_PI * i / 72;
            Color color = i % 2 ? black(0.22) : white(0.1 + 0.3 * lightFromUpperLeft(theta));
            line(polar(c, theta, r), polar(c, theta, inner), std::max(0.03 * r, 0.7), color);
        }
    }
    circlePath(c, r);
    circlePath(c, inner);
    strokeWith(black(0.6), 0.8);

    line(polar(c, k.angle, inner + 1), polar(c, k.angle, r - 1), std::max(0.07 * r, 1.6), srgb(26, 27, 30));
    // The light line is thinner and half a point shorter at each end than the dark one beneath,
    // which remains visible as its outline.
    line(polar(c, k.angle, inner + 1.5), polar(c, k.angle, r - 1.5), std::max(0.03 * r, 0.8), white(0.85));
}

}  // namespace zam::ui
