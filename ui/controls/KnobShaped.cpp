/*
 * Paints three knobs whose shape or colour sets them apart: a domed cap, a fluted body and a
 * pointer-shaped body. The last two build their outline from k.angle and so turn as a whole, while
 * the gradients and highlights keep fixed positions. The outlines are lambdas because the same
 * path is needed more than once, for a fill and then for a stroke or clip.
 */
#include <algorithm>
#include <cmath>

#include "ui/drawing/Context.h"
#include "ui/drawing/Drawing.h"
#include "ui/controls/KnobStyles.h"
#include "ui/drawing/Paint.h"
#include "ui/drawing/Theme.h"

namespace zam::ui {

using namespace paint;

namespace {

// Runs from 1 at -45 degrees to 0 on the opposite side, at 135 degrees.
double lightFromUpperLeft(double theta) { return 0.5 + 0.5 * std::cos(theta + M_PI / 4); }

// Lets the dome and pointer looks work from one packed colour, whether or not the control sets its
// own.
int capOrTheme(int capColor) { return capColor >= 0 ? capColor : theme().capTopColor; }

}  // namespace

// Style 6: silver skirt, coloured dome, white pointer.
void drawDomeKnob(const KnobLook& k) {
    const CGPoint c = k.c;
    const double r = k.r;
    shadowed(0.16 * r, 0.45 * r, 0.8, [&] {
        circlePath(c, r);
        fillWith(srgb(16, 17, 18));
    });
    circlePath(c, r);
    fillRadial(
        squareAround(c, r), -0.35, 0.45,
        {{srgb(230, 233, 237), 0}, {srgb(169, 173, 179), 0.45}, {srgb(94, 98, 104), 0.85}, {srgb(58, 61, 66), 1}});
    circlePath(c, 0.9 * r);
    strokeWith(black(0.25), std::max(0.03 * r, 0.8));

    const int dome = capOrTheme(k.capColor);
    const double rho = 0.68 * r;
    shadowed(0.04 * r, 0.08 * r, 0.6, [&] {
        circlePath(c, rho);
        fillRadial(squareAround(c, rho), -0.3, 0.4, {{towardWhite(dome, 0.3), 0}, {towardBlack(dome, 0.35), 1}});
    });
    // The highlight is an ellipse shifted up and to the left of the dome's centre; the gradient
    // fades it to nothing at its lower edge.
    CGRect shine{c.x - 0.7 * rho, c.y - 0.85 * rho, 0.95 * rho, 0.6 * rho};
    ellipsePath(shine);
    fillLinear(shine, -90, {{white(0.45), 0}, {white(0), 1}});
    circlePath(c, rho);
    strokeWith(black(0.45), 1);

    // One white line crosses from the dome, which ends at 0.68 r, to 0.94 r on the skirt.
    line(polar(c, k.angle, 0.15 * rho), polar(c, k.angle, 0.94 * r), std::max(0.065 * r, 1.6), white(1));
}

// Style 7: an eight-lobed fluted body that turns with the value, inside a printed scale arc.
void drawFlutedKnob(const KnobLook& k) {
    const CGPoint c = k.c;
    const double r = k.r;
    {
        SavedState arcs;
        // The two arcs run through the inner and outer ends of the ticks that drawScale has
        // already drawn, so r + 3 and tickLength must match there.
        for (double d : {r + 3, r + 3 + k.tickLength}) {
            // Without a new sub-path, cairo_arc would join the arc to any current point with a
            // straight line. Cairo measures angles from three o'clock, hence the quarter turn
            // taken off.
            cairo_new_sub_path(cg());
            cairo_arc(cg(), c.x, c.y, d, -k.sweep - M_PI / 2, k.sweep - M_PI / 2);
            strokeWith(withAlpha(tickColor(), 0.55), 0.8);
        }
    }

    auto outline = [&] {
        const int points = 240;
        for (int i = 0; i < points; ++i) {
            double phi = 2 * M_PI * i / points;
            // The absolute cosine of four times the angle peaks eight times a turn, one lobe every
            // 45 degrees. The radius runs from 0.9 r in the grooves to r on the crests; the power
            // below 1 broadens the crests and sharpens the grooves. With 240 points, each lobe
            // gets 30.
            double d = r * (0.9 + 0.1 * std::pow(std::fabs(std::cos(4 * (phi - k.angle))), 0.55));
            CGPoint p = polar(c, phi, d);
            if (i == 0)
                cairo_move_to(cg(), p.x, p.y);
            else
                cairo_line_to(cg(), p.x, p.y);
        }
        cairo_close_path(cg());
    };
    shadowed(0.16 * r, 0.42 * r, 0.85, [&] {
        outline();
        fillRadial(squareAround(c, r), -0.3, 0.45,
                   {{srgb(60, 61, 66), 0}, {srgb(22, 23, 26), 0.5}, {srgb(5, 5, 6), 1}});
    });
    outline();
    strokeWith(black(0.9), 1);

    // The marks sit on the lobe crests and turn with them, but their brightness follows the
    // resulting angle phi, so a lobe lightens as it moves to the upper left.
    for (int i = 0; i < 8; ++i) {
        double phi = k.angle + 2 * M_PI * i / 8;
        line(polar(c, phi, 0.8 * r), polar(c, phi, 0.97 * r), 0.05 * r, white(0.04 + 0.12 * lightFromUpperLeft(phi)));
    }
    circlePath(c, 0.76 * r);
    fillLinear(squareAround(c, 0.76 * r), -90, {{srgb(42, 43, 47), 0}, {srgb(6, 6, 7), 1}});
    circlePath(c, 0.6 * r);
    fillRadial(squareAround(c, 0.6 * r), -0.3, 0.45,
               {{srgb(74, 75, 82), 0}, {srgb(27, 28, 31), 0.55}, {srgb(10, 10, 11), 1}});
    {
        SavedState clip;
        circlePath(c, 0.6 * r);
        cairo_clip(cg());
        CGPoint h{c.x - 0.3 * r * std::sin(M_PI / 4), c.y - 0.3 * r * std::cos(M_PI / 4)};
        circlePath(h, 0.34 * r);
        fillRadial(squareAround(h, 0.34 * r), 0, 0, {{white(0.28), 0}, {white(0), 1}});
    }
    circlePath(c, 0.6 * r);
    strokeWith(white(0.1), 0.8);

    line(polar(c, k.angle, 0.22 * r), polar(c, k.angle, 0.86 * r), std::max(0.06 * r, 1.6), srgb(244, 242, 236));
}

// Style 8: a chicken-head pointer body in the cap colour.
void drawPointerKnob(const KnobLook& k) {
    const CGPoint c = k.c;
    const double r = k.r, tip = 0.92 * r, tail = 0.4 * r;
    // The angle between the pointer and each point where a flank touches the tail circle: acos(0.4
    // / 0.92), about 64 degrees.
    const int color = capOrTheme(k.capColor);
    // The tail is a circle round the centre; the flanks are its tangents from the tip.
    const double flank = std::acos(tail / tip);
    auto outline = [&] {
        CGPoint p = polar(c, k.angle, tip);
        cairo_move_to(cg(), p.x, p.y);
        // cairo_arc first draws a line from the tip to the arc's start, which is one flank;
        // closing the path draws the other. The added full turn takes the arc the long way round,
        // behind the centre.
        cairo_arc(cg(), c.x, c.y, tail, k.angle + flank - M_PI / 2, k.angle + 2 * M_PI - flank - M_PI / 2);
        cairo_close_path(cg());
    };
    shadowed(0.14 * r, 0.35 * r, 0.75, [&] {
        outline();
        fillRadial(squareAround(c, tip), -0.3, 0.35, {{towardWhite(color, 0.3), 0}, {towardBlack(color, 0.45), 1}});
    });
    {
        // The shine stays put while the body turns, so the clip trims it to whatever part of the
        // body lies under it.
        SavedState clip;
        outline();
        cairo_clip(cg());
        CGRect shine{c.x - 0.42 * r, c.y - 0.4 * r, 0.55 * r, 0.38 * r};
        ellipsePath(shine);
        fillLinear(shine, -90, {{white(0.3), 0}, {white(0), 1}});
    }
    // The index line is chosen for contrast from the sum of the three channels: 0xC02020 gives 256
    // and a dark line, 0x202020 gives 96 and a light one.
    int sum = ((color >> 16) & 0xFF) + ((color >> 8) & 0xFF) + (color & 0xFF);
    Color index = sum > 239 ? srgb(30, 30, 32) : srgb(244, 241, 234);
    double w = std::max(0.07 * r, 1.4);
    line(polar(c, k.angle, 0.48 * r), polar(c, k.angle, tip - w / 2), w, index);
}

}  // namespace zam::ui
