/*
 * Paints two looks that show the value as a coloured arc as well as a pointer: one with the arc
 * outside the body, one with it on the skirt. Both take the arc's start from ringStart(), so a
 * centred control grows its arc from twelve o'clock in either direction. The body or cap is
 * painted after the arc, and the pointer last.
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

// Style 9: a value ring (one colour or a blend along the ring) round a dark cap.
void drawValueRingKnob(const KnobLook& k) {
    const Theme& t = theme();
    const CGPoint c = k.c;
    const double r = k.r;
    // The colours fall back in a chain: arcColor, else the theme accent; then arcEndColor, else
    // the first colour, which makes the ring one plain colour.
    const int from = k.arcColor >= 0 ? k.arcColor : t.accentColor;
    const int to = k.arcEndColor >= 0 ? k.arcEndColor : from;
    // The ring lies outside the body: with r = 40 it is centred at 52 and 6.8 wide, so it needs
    // room beyond the knob's radius.
    const double R = r + std::max(0.3 * r, 6.0), w = std::max(0.17 * r, 3.0);

    cairo_set_line_cap(cg(), CAIRO_LINE_CAP_ROUND);
    polylineArcPath(c, R, -k.sweep, k.sweep, 0.03);
    strokeWith(black(0.38), w);

    const double a0 = k.ringStart(), delta = k.angle - a0;
    if (std::fabs(delta) > 0.01) {
        // One segment per 0.06 radian keeps the blend smooth: a full 270-degree travel (4.71)
        // gives 78 segments. The minimum of two keeps the first and last segment distinct.
        int m = std::max(2, static_cast<int>(std::floor(std::fabs(delta) / 0.06)));
        for (int i = 0; i < m; ++i) {
            Color color = blend(rgb(from, 1), rgb(to, 1), static_cast<double>(i) / m);
            // Segments overlap by 5 percent so no seams show between them.
            CGPoint p = polar(c, a0 + delta * i / m, R), q = polar(c, a0 + delta * (i + 1.05) / m, R);
            // Only the two outer segments have round caps; on the inner ones, round caps would
            // bulge into neighbours of a slightly different colour.
            bool end = i == 0 || i == m - 1;
            glowing(1.6 * w, withAlpha(color, 0.55), [&] {
                cairo_set_line_cap(cg(), end ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
                cairo_move_to(cg(), p.x, p.y);
                cairo_line_to(cg(), q.x, q.y);
                strokeWith(color, w);
            });
        }
    }

    shadowed(0.12 * r, 0.45 * r, 0.85, [&] {
        circlePath(c, r);
        fillLinear(squareAround(c, r), -90, {{rgb(t.capTopColor, 1), 0}, {rgb(t.capBottomColor, 1), 1}});
    });
    circlePath(c, r);
    fillLinear(squareAround(c, r), -90, {{white(0.1), 0}, {white(0), 1}});
    circlePath(c, r - 0.5);
    strokeWith(white(0.08), 1);

    // This limit is separate from k.big, which starts at 30, so a knob of radius 35 is big but
    // still gets the line.
    if (r >= 40) {
        CGPoint dot = polar(c, k.angle, 0.8 * r);
        double radius = std::max(0.07 * r, 3.5);
        glowing(8, rgb(from, 0.9), [&] { fillOval(dot, radius, rgb(t.pointerColor, 1), rgb(from, 1), -90); });
    } else {
        line(polar(c, k.angle, 0.36 * r), polar(c, k.angle, 0.78 * r), std::max(0.1 * r, 2.0), rgb(t.pointerColor, 1));
    }
}

// Style 10: dark skirt, optional value ring, spun aluminium cap.
void drawSpunKnob(const KnobLook& k) {
    const CGPoint c = k.c;
    const double r = k.r;
    shadowed(0.14 * r, 0.45 * r, 0.85, [&] { fillOval(c, r, srgb(46, 47, 51), srgb(5, 5, 6), -90); });
    circlePath(c, r - 0.5);
    strokeWith(white(0.14), 1);

    const double rho = k.big ? 0.78 * r : 0.82 * r;
    const double a0 = k.ringStart();
    // Unlike the value ring, this arc has no fallback colour and is left out when arcColor is -1.
    if (k.arcColor >= 0 && std::fabs(k.angle - a0) > 0.01) {
        SavedState round;
        cairo_set_line_cap(cg(), CAIRO_LINE_CAP_ROUND);
        // The arc fills 80 percent of the visible skirt. With r = 40 and rho = 31.2 it is 7.04
        // wide, centred at 35.6.
        double W = std::max(0.8 * (r - rho), 2.4);
        polylineArcPath(c, (r + rho) / 2, a0, k.angle, 0.04);
        strokeWith(rgb(k.arcColor, 1), W);
        polylineArcPath(c, (r + rho) / 2, a0, k.angle, 0.04);
        strokeWith(towardWhite(k.arcColor, 0.6), 0.35 * W);
    }

    shadowed(0.04 * r, 0.12 * r, 0.9, [&] { fillOval(c, rho, srgb(220, 221, 224), srgb(126, 128, 134), -70); });
    {
        SavedState clip;
        circlePath(c, rho);
        cairo_clip(cg());
        // Each 2-degree wedge is filled twice. White peaks at -40 and 140 degrees, black at 50 and
        // 230, so light and dark streaks cross at right angles; the higher power makes the light
        // ones narrower.
        for (int j = 1; j <= 180; ++j) {
            double phi = radians(2.0 * (j - 1));
            wedgePath(c, phi, radians(2.0 * j), rho + 1);
            fillWith(white(0.62 * std::pow(std::fabs(std::cos(phi + radians(40))), 9)));
            wedgePath(c, phi, radians(2.0 * j), rho + 1);
            fillWith(black(0.34 * std::pow(std::fabs(std::cos(phi - radians(50))), 3)));
        }
        // Dividing by 9.5 puts the ninth ring at about 0.95 rho, just inside the cap's edge.
        for (int i = 1; i <= 9; ++i) {
            circlePath(c, i * rho / 9.5);
            strokeWith(i % 2 ? white(0.05) : black(0.05), 0.5);
        }
        CGPoint h{c.x - 0.45 * rho * std::sin(radians(40)), c.y - 0.45 * rho * std::cos(radians(40))};
        circlePath(h, 0.5 * rho);
        fillRadial(squareAround(h, 0.5 * rho), 0, 0, {{white(0.45), 0}, {white(0), 1}});
    }
    circlePath(c, rho);
    strokeWith(black(0.55), std::max(0.03 * r, 1.0));
    circlePath(c, rho - 1);
    strokeWith(white(0.35), 0.7);

    double w = std::max(0.06 * r, 1.4);
    // The pointer changes colour with its background: dark on the bright cap, light on the dark
    // skirt.
    line(polar(c, k.angle, 0.3 * rho), polar(c, k.angle, 0.93 * rho), w, srgb(26, 27, 30, 0.85));
    line(polar(c, k.angle, 1.05 * rho), polar(c, k.angle, 0.95 * r), w, srgb(242, 242, 242));
}

}  // namespace zam::ui
