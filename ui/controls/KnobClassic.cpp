/*
 * Paints the dark-bodied knob looks from back to front, with nearly every size a fraction of the
 * radius. The style picks the skirt finish and, with it, the cap radius rho, which the cap and
 * pointer steps further down depend on.
 */
#include <algorithm>
#include <cmath>

#include "ui/drawing/Drawing.h"
#include "ui/controls/KnobStyles.h"
#include "ui/drawing/Paint.h"
#include "ui/drawing/Theme.h"

namespace zam::ui {

using namespace paint;

// Styles 0 to 3: a dark body, a skirt (radial, brushed silver or flat), a cap and a pointer.
void drawClassicKnob(const KnobLook& k, int style) {
    const Theme& t = theme();
    const CGPoint c = k.c;
    const double r = k.r;
    shadowed(0.1 * r, 0.25 * r, 0.75, [&] {
        circlePath(c, r);
        fillWith(srgb(10, 10, 10));
    });

    double rho;
    circlePath(c, r);
    if (style == 1) {
        fillLinear(squareAround(c, r), -60,
                   {{srgb(242, 242, 244), 0},
                    {srgb(169, 170, 176), 0.5},
                    {srgb(230, 230, 234), 0.75},
                    {srgb(125, 126, 132), 1}});
        rho = 0.74 * r;
    } else if (style == 2) {
        fillLinear(squareAround(c, r), -90, {{rgb(t.skirtTopColor, 1), 0}, {rgb(t.skirtBottomColor, 1), 1}});
        rho = 0.62 * r;
    } else {
        // Styles 0 and 3 share this skirt and differ in the silver ring added below.
        fillRadial(squareAround(c, r), -0.35, 0.45, {{rgb(t.skirtTopColor, 1), 0}, {rgb(t.skirtBottomColor, 1), 1}});
        rho = 0.70 * r;
    }

    if (style == 0 || style == 3) {
        int n = k.big ? 56 : 28;
        for (int i = 0; i < n; ++i) {
            double theta = 2 * M_PI * i / n;
            line(polar(c, theta, 0.84 * r), polar(c, theta, 0.985 * r), 0.9, white(0.07));
        }
    }
    // The wide silver ring goes down first, so the thin light line stays visible along its middle.
    if (style == 3) {
        circlePath(c, 0.8 * r);
        strokeWith(srgb(216, 218, 221), std::max(0.07 * r, 1.5));
        circlePath(c, 0.8 * r);
        strokeWith(white(0.5), 0.6);
    }

    // A cap colour of -1 means the theme's two cap colours; otherwise the one colour is lightened
    // at one end and darkened at the other.
    circlePath(c, rho);
    if (k.capColor >= 0)
        fillLinear(squareAround(c, rho), -90, {{towardWhite(k.capColor, 0.25), 0}, {towardBlack(k.capColor, 0.45), 1}});
    else
        fillLinear(squareAround(c, rho), -90, {{rgb(t.capTopColor, 1), 0}, {rgb(t.capBottomColor, 1), 1}});
    circlePath(c, rho);
    strokeWith(white(0.14), 0.8);

    circlePath(c, r - 0.4);
    strokeWith(black(0.8), 0.8);

    double w = std::max(0.075 * r, 1.6);
    // The silver skirt of style 1 gets its own dark mark from 1.02 rho to 0.97 r, in line with the
    // pointer, which ends at 0.95 rho on the cap.
    if (style == 1) line(polar(c, k.angle, 1.02 * rho), polar(c, k.angle, 0.97 * r), 0.8 * w, srgb(26, 26, 26));
    line(polar(c, k.angle, 0.2 * r), polar(c, k.angle, 0.95 * rho), w, rgb(t.pointerColor, 1));
}

}  // namespace zam::ui
