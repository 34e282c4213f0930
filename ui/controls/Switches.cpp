/*
 * Paints a lever toggle, a rotary selector and a row of radio buttons into the current cairo
 * context, using the state passed in and theme colours. Before painting, each function saves the
 * graphics state and clears the path, then works from back to front so that later shapes cover
 * earlier ones. A fill, stroke or clip consumes the path, so an outline needed for several passes
 * is built again for each.
 */
#include <algorithm>
#include <cmath>

#include "ui/drawing/Drawing.h"
#include "ui/drawing/Paint.h"
#include "ui/controls/Primitives.h"
#include "ui/drawing/Theme.h"

namespace zam::ui {

using namespace paint;

void drawToggle(CGPoint c, bool on, const char* upper, const char* lower, double s) {
    SavedState saved;
    // Saving the state does not cover the path, so anything the caller left in it is dropped here.
    cairo_new_path(cg());
    // The caption on the lever's side is lit.
    double size = 8.5 * std::max(s, 0.85);
    text(upper, {c.x, c.y - 30 * s}, size, on ? silkDim() : silk(), !on, 0.4);
    text(lower, {c.x, c.y + 30 * s}, size, on ? silk() : silkDim(), on, 0.4);

    fillOval(c, 10 * s, srgb(218, 218, 220), srgb(85, 86, 90), -90);
    circlePath(c, 10 * s);
    strokeWith(black(0.6), 1);
    circlePath(c, 5 * s);
    fillWith(srgb(21, 21, 21));

    // y grows downwards, so "on" points the lever down: with c.y = 100 and s = 1 the tip is at
    // 118, and at 82 when off.
    CGPoint tip{c.x, on ? c.y + 18 * s : c.y - 18 * s};
    shadowed(3 * s, 4 * s, 0.7, [&] {
        line(c, tip, 5 * s, srgb(201, 201, 204));
        circlePath(tip, 4.5 * s);
        fillRadial(squareAround(tip, 4.5 * s), -0.4, 0.4, {{white(1), 0}, {srgb(138, 138, 144), 1}});
    });
}

void drawSelector(CGPoint c, double r, int index, const std::vector<std::string>* labels, double sweep) {
    SavedState saved;
    cairo_new_path(cg());
    int n = labels ? static_cast<int>(labels->size()) : 0;
    // The floor of 1 avoids a division by zero with one label or none. Five labels and a sweep of
    // 60 give -60, -30, 0, 30 and 60 degrees.
    int d = n >= 3 ? n - 1 : 1;
    auto angleOf = [&](int i) { return radians(2 * sweep * i / d - sweep); };
    double size = r < 14 ? 7.5 : 8.5;
    for (int i = 0; i < n; ++i) {
        double theta = angleOf(i);
        line(polar(c, theta, r + 3), polar(c, theta, r + 6), 1.1, silk());
        bool chosen = i == index;
        text((*labels)[i], polar(c, theta, r + 7 + size), size, chosen ? silk() : silkDim(), chosen, 0.2);
    }

    const double theta = angleOf(index);
    // A kite along theta: for r = 20 the tip is 20 out, the tail 11 behind and each side 4.8 wide.
    // It adds to the current path, which must be empty beforehand.
    auto bar = [&] {
        CGPoint points[] = {polar(c, theta, r), polar(c, theta + M_PI / 2, 0.24 * r), polar(c, theta + M_PI, 0.55 * r),
                            polar(c, theta - M_PI / 2, 0.24 * r)};
        cairo_move_to(cg(), points[0].x, points[0].y);
        for (int i = 1; i < 4; ++i) cairo_line_to(cg(), points[i].x, points[i].y);
        cairo_close_path(cg());
    };
    // Measuring leaves the bar's path in place, and the fillLinear that follows paints that same
    // path.
    auto barBox = [&] {
        bar();
        double x0, y0, x1, y1;
        cairo_path_extents(cg(), &x0, &y0, &x1, &y1);
        return CGRect{x0, y0, x1 - x0, y1 - y0};
    };
    shadowed(3, 6, 0.9, [&] {
        fillOval(c, 0.62 * r, srgb(85, 86, 92), srgb(12, 12, 14), -90);
        CGRect box = barBox();
        fillLinear(box, -88, {{srgb(74, 75, 81), 0}, {srgb(14, 14, 16), 1}});
    });
    {
        // This scope ends the clip, so the outline and pointer line below are not cut off.
        SavedState clip;
        bar();
        cairo_clip(cg());
        // The highlight stays up and to the left of the centre at any pointer angle, as if the
        // light were fixed.
        CGPoint h{c.x - 0.3 * r * std::cos(M_PI / 4), c.y - 0.3 * r * std::sin(M_PI / 4)};
        circlePath(h, 0.55 * r);
        fillRadial(squareAround(h, 0.55 * r), 0, 0, {{white(0.28), 0}, {white(0), 1}});
    }
    bar();
    strokeWith(white(0.32), 0.9);
    line(polar(c, theta, 0.25 * r), polar(c, theta, 0.95 * r), 1.8, srgb(242, 242, 242));
}

void drawRadioRow(CGPoint c, int index, const std::vector<std::string>* labels, bool fill, bool vertical, double s,
                  double spacing) {
    int n = labels ? static_cast<int>(labels->size()) : 0;
    if (n == 0) return;
    SavedState saved;
    cairo_new_path(cg());
    const Theme& t = theme();
    const double w = 28 * s * spacing, h = 18 * s, step = vertical ? 24 * s : 34 * spacing * s;
    for (int i = 0; i < n; ++i) {
        // Centres the row on c: three buttons sit at -1, 0 and 1 steps, four at -1.5 to 1.5.
        double offset = (i - (n - 1) / 2.0) * step;
        CGPoint m{vertical ? c.x : c.x + offset, vertical ? c.y + offset : c.y};
        CGRect box{m.x - w / 2, m.y - h / 2, w, h};
        // With fill set, choosing the last button lights the whole row; any other choice lights
        // just its own.
        bool lit = i == index || (fill && index == n - 1);
        const std::string& caption = (*labels)[i];
        // A hook that returns true replaces the whole button, caption and glow included.
        if (const ButtonImageHook& hook = buttonImageHook())
            if (hook(box, lit, caption, s)) continue;

        shadowed(lit ? 1 : 2.5, lit ? 2 : 3.5, 0.9, [&] {
            roundedRectPath(box, 2.5 * s);
            if (lit)
                fillLinear(box, -90, {{towardWhite(t.ledColor, 0.4), 0}, {towardBlack(t.ledColor, 0.3), 1}});
            else
                fillLinear(box, -90, {{rgb(t.buttonTopColor, 1), 0}, {rgb(t.buttonBottomColor, 1), 1}});
        });
        roundedRectPath(box, 2.5 * s);
        strokeWith(black(0.7), 1);
        // The glow reaches past the box, so it must come before the caption to leave the text
        // untinted.
        if (lit && t.buttonStyle <= 2 && t.ledGlow) {
            circlePath(m, 20 * s);
            fillRadial(squareAround(m, 20 * s), 0, 0, {{rgb(t.ledColor, 0.3), 0}, {rgb(t.ledColor, 0), 1}});
        }
        Color ink = lit ? srgb(16, 16, 16) : rgb(t.labelColor >= 0 ? t.labelColor : t.silkColor, 1);
        text(caption, m, 8.5 * std::max(s, 0.9), ink, true, 0.2);
    }
}

}  // namespace zam::ui
