/*
 * Paints an on/off button in the look chosen by the theme, or lets an image hook draw its face.
 * drawLedButton packs position, state, caption, scale and LED colour into a Button and hands it to
 * one painter. The painters work from back to front, with most measurements in units of the scale
 * s around the centre, and show the state through the LED colour, the position of a slider or the
 * brightness of the caption. Soft light around a lit LED depends on the theme's ledGlow in some
 * looks only.
 */
#include <algorithm>
#include <cmath>

#include "ui/drawing/Drawing.h"
#include "ui/drawing/Paint.h"
#include "ui/controls/Primitives.h"
#include "ui/drawing/Shadow.h"
#include "ui/drawing/TextLayout.h"
#include "ui/drawing/Theme.h"

namespace zam::ui {

using namespace paint;

namespace {

// Carries what the painters share, so that each takes a single argument. It keeps the label
// pointer as given, without copying the text, and lives only for one drawLedButton call.
struct Button {
    CGPoint c;
    bool on;
    const char* label;
    double s;
    int led;      // the theme's LED colour
    double text;  // caption scale: max(s, 0.9)
    // The distance below the centre follows s, but the letter size follows the floored text scale:
    // at s = 0.6, caption(20, 8, ...) sits 12 points down in size 7.2. The function name is
    // qualified because the member text hides it here.
    void caption(double dy, double size, double kern) const {
        zam::ui::text(label, {c.x, c.y + dy * s}, size * text, on ? silk() : silkDim(), true, kern);
    }
};

// Look 0: flat key with a round LED.
void flatKey(const Button& b) {
    const Theme& t = theme();
    const CGPoint c = b.c;
    const double s = b.s;
    CGRect key{c.x - 16 * s, c.y - 10 * s, 32 * s, 20 * s};
    roundedRectPath(key, 3 * s);
    fillLinear(key, -90, {{rgb(t.buttonTopColor, 1), 0}, {rgb(t.buttonBottomColor, 1), 1}});
    roundedRectPath(key, 3 * s);
    strokeWith(black(0.8), 1);
    // The halo is painted before the LED, so the lens stays crisp on top of it.
    if (b.on && t.ledGlow) {
        circlePath(c, 12 * s);
        fillRadial(squareAround(c, 12 * s), 0, 0, {{rgb(b.led, 0.55), 0}, {rgb(b.led, 0), 1}});
    }
    circlePath(c, 3.8 * s);
    if (b.on)
        fillRadial(squareAround(c, 3.8 * s), -0.3, 0.3, {{towardWhite(b.led, 0.6), 0}, {rgb(b.led, 1), 1}});
    else
        fillRadial(squareAround(c, 3.8 * s), -0.3, 0.3, {{towardBlack(b.led, 0.7), 0}, {towardBlack(b.led, 0.85), 1}});
    b.caption(20, 8, 0.6);
}

// Look 1: LED ring round a knurled cap.
void knurledRing(const Button& b) {
    const CGPoint c = b.c;
    const double s = b.s, R = 17 * s;
    shadowed(3 * s, 7 * s, 0.7, [&] { fillOval(c, 20 * s, srgb(58, 60, 64), srgb(14, 15, 17), -90); });
    fillOval(c, 18.5 * s, srgb(10, 10, 11), srgb(42, 43, 46), -90);
    Color ring = b.on ? towardWhite(b.led, 0.25) : towardBlack(b.led, 0.8);
    // A lambda, so that the same stroke can be drawn plainly or inside glowing. The ring covers
    // 14.2 s to 17.4 s, between the cap's edge at about 12.6 s and the dark well's at 18.5 s.
    auto strokeRing = [&] {
        circlePath(c, 15.8 * s);
        strokeWith(ring, 3.2 * s);
    };
    if (b.on && theme().ledGlow)
        glowing(12 * s, rgb(b.led, 0.95), strokeRing);
    else
        strokeRing();

    const double cap = 0.74 * R;
    fillOval(c, cap, srgb(90, 92, 98), srgb(26, 27, 30), -90);
    {
        SavedState clip;
        circlePath(c, cap);
        cairo_clip(cg());
        // The finish overshoots the cap by one point and the clip trims it. The sixth power leaves
        // two opposite bright streaks, at -45 and 135 degrees.
        wedgeFinish(c, cap + 1, 72,
                    [](double theta) { return 0.03 + 0.22 * std::pow(std::fabs(std::cos(theta + M_PI / 4)), 6); });
    }
    circlePath(c, cap);
    strokeWith(black(0.7), 1);
    b.caption(31, 9, 0.8);
}

// Look 2: illuminated square key.
void squareKey(const Button& b) {
    const CGPoint c = b.c;
    const double s = b.s;
    const int L = b.led;
    CGRect bezel{c.x - 18 * s, c.y - 18 * s, 36 * s, 36 * s};
    shadowed(2 * s, 4 * s, 0.7, [&] {
        roundedRectPath(bezel, 3 * s);
        fillLinear(bezel, -88, {{srgb(42, 44, 48), 0}, {srgb(8, 9, 10), 1}});
    });
    CGRect key{c.x - 15 * s, c.y - 15 * s, 30 * s, 30 * s};
    // The whole key face acts as the lamp, so path and fill are wrapped together and the glow
    // follows the key's outline.
    auto face = [&] {
        roundedRectPath(key, 2 * s);
        if (b.on)
            fillLinear(key, -90, {{towardWhite(L, 0.75), 0}, {towardWhite(L, 0.25), 1}});
        else
            fillLinear(key, -90, {{srgb(191, 192, 190), 0}, {srgb(142, 144, 142), 1}});
    };
    if (b.on && theme().ledGlow)
        glowing(16 * s, rgb(L, 0.95), face);
    else
        face();
    if (b.on) {
        // The bright spot is inset by 3.75 s on each side, which leaves a 22.5 s ellipse centred
        // in the 30 s key.
        CGRect inset{key.x + 3.75 * s, key.y + 3.75 * s, key.width - 7.5 * s, key.height - 7.5 * s};
        ellipsePath(inset);
        fillRadial(inset, 0, 0, {{white(0.85), 0}, {white(0), 1}});
    }
    roundedRectPath(key, 2 * s);
    strokeWith(black(0.5), 0.8);
    // The caption keeps its full colour when off, because the lit face already shows the state.
    zam::ui::text(b.label, {c.x, c.y + 28 * s}, 8.5 * b.text, silk(), true, 0.5);
}

// Look 3: flat key with a small lens.
void lensKey(const Button& b) {
    const Theme& t = theme();
    const CGPoint c = b.c;
    const double s = b.s;
    CGRect key{c.x - 16 * s, c.y - 10 * s, 32 * s, 20 * s};
    shadowed(s, 2.5 * s, 0.35, [&] {
        roundedRectPath(key, 3 * s);
        fillLinear(key, -88, {{rgb(t.buttonTopColor, 1), 0}, {rgb(t.buttonBottomColor, 1), 1}});
    });
    roundedRectPath(key, 3 * s);
    // A border colour of 0 or more replaces the thin dark edge with a wider coloured one that
    // scales with s. It is shown whether the button is on or off.
    if (ledBorderColor() >= 0)
        strokeWith(rgb(ledBorderColor(), 1), 1.6 * s);
    else
        strokeWith(black(0.55), 0.8);
    // A metal rim of 5.4 s lies under the 4.2 s lens and shows as a ring 1.2 s wide.
    fillOval(c, 5.4 * s, srgb(42, 44, 48), srgb(138, 141, 146), -90);
    circlePath(c, 4.2 * s);
    if (b.on)
        fillRadial(squareAround(c, 4.2 * s), -0.3, 0.3, {{towardWhite(b.led, 0.55), 0}, {rgb(b.led, 1), 1}});
    else
        fillRadial(squareAround(c, 4.2 * s), -0.3, 0.3, {{srgb(58, 61, 64), 0}, {srgb(26, 28, 30), 1}});
    // The gloss is sized from the lens radius of 4.2: offsets of 0.6 and 0.75, width 0.9 and
    // height 0.7 of it. It remains when off, only fainter, so the lens still looks like glass.
    CGRect gloss{c.x - 2.52 * s, c.y - 3.15 * s, 3.78 * s, 2.94 * s};
    ellipsePath(gloss);
    fillLinear(gloss, -90, {{white(b.on ? 0.7 : 0.18), 0}, {white(0), 1}});
    b.caption(20, 8, 0.6);
}

// Look 4: slide switch, caption below.
void slideSwitch(const Button& b) {
    const CGPoint c = b.c;
    const double s = b.s;
    const int L = b.led;
    CGRect track{c.x - 22 * s, c.y - 11 * s, 44 * s, 22 * s};
    roundedRectPath(track, 11 * s);
    if (b.on)
        fillLinear(track, -90, {{towardBlack(L, 0.55), 0}, {towardBlack(L, 0.35), 1}});
    else
        fillLinear(track, -90, {{srgb(20, 22, 25), 0}, {srgb(35, 38, 42), 1}});
    roundedRectPath(track, 11 * s);
    strokeWith(black(0.7), 1);
    // The thumb's centre, 11 s to either side, is also the centre of the track's rounded end, so
    // its 8 s radius leaves an even 3 s margin there.
    if (b.on)
        fillOval({c.x + 11 * s, c.y}, 8 * s, towardWhite(L, 0.45), rgb(L, 1), -90);
    else
        fillOval({c.x - 11 * s, c.y}, 8 * s, srgb(106, 110, 115), srgb(58, 61, 65), -90);
    zam::ui::text(b.label, {c.x, c.y + 24 * s}, 8.5 * b.text, b.on ? silk() : silkDim(), false, 0.6);
}

// Look 5: small slide switch with its caption beside it.
void smallSlideSwitch(const Button& b) {
    const Theme& t = theme();
    const CGPoint c = b.c;
    const double s = b.s;
    const int L = b.led;
    CGRect track{c.x - 19 * s, c.y - 10 * s, 38 * s, 20 * s};
    roundedRectPath(track, 10 * s);
    // When on, the track takes a darkened LED colour; when off, it blends in with the theme's
    // buttons.
    fillWith(b.on ? towardBlack(L, 0.5) : rgb(t.buttonBottomColor, 1));
    roundedRectPath(track, 10 * s);
    strokeWith(white(0.08), 1);
    // The same fit as the larger switch: end curves centred 9 s out with radius 10 s, and a thumb
    // of 7 s, again leave 3 s.
    if (b.on)
        fillOval({c.x + 9 * s, c.y}, 7 * s, towardWhite(L, 0.35), rgb(L, 1), -90);
    else
        fillOval({c.x - 9 * s, c.y}, 7 * s, srgb(90, 96, 104), srgb(62, 67, 74), -90);
    // This look accepts a null label and then draws the switch alone.
    if (!b.label) return;
    Font face = font(8.5 * b.text, true);
    CGSize size = measureText(b.label, face, 1.2);
    // The caption starts 10 s to the right of the track. Its measured height is halved to centre
    // it on the switch, and when on it takes the accent colour instead of the usual caption
    // colour.
    drawText(b.label, face, {c.x + 29 * s, c.y - size.height / 2}, b.on ? rgb(t.accentColor, 1) : silkDim(), 1.2);
}

// Look 6: LED ring round a spun-metal cap.
void spunRing(const Button& b) {
    const CGPoint c = b.c;
    const double s = b.s, R = 17 * s;
    const int L = b.led;
    shadowed(3 * s, 7 * s, 0.75, [&] { fillOval(c, 20 * s, srgb(228, 229, 232), srgb(85, 87, 92), -60); });
    fillOval(c, 17.8 * s, srgb(10, 10, 11), srgb(30, 31, 34), -90);
    circlePath(c, 14.6 * s);
    strokeWith(b.on ? rgb(L, 1) : towardBlack(L, 0.78), 3.4 * s);
    // This light is part of the look and does not depend on ledGlow. The clip at 17.5 s keeps it
    // inside the dark well, which ends at 17.8 s.
    if (b.on) {
        {
            SavedState clip;
            circlePath(c, 17.5 * s);
            cairo_clip(cg());
            circlePath(c, 17.5 * s);
            // The gradient is clear up to 0.45 of the radius, strongest at 0.8 (14 s, near the
            // ring's middle at 14.6 s) and weaker again at the edge, so the light seems to come
            // from the ring.
            fillRadial(squareAround(c, 17.5 * s), 0, 0, {{rgb(L, 0), 0.45}, {rgb(L, 0.85), 0.8}, {rgb(L, 0.25), 1}});
        }
        // A thin, lighter line along the middle of the ring gives it a bright core.
        circlePath(c, 14.6 * s);
        strokeWith(towardWhite(L, 0.6), s);
    }
    const double cap = 0.66 * R;
    // Painted after the ring, so the cap covers the inner part of the light and its shadow falls
    // on the ring.
    shadowed(s, 2.5 * s, 0.8, [&] { fillOval(c, cap, srgb(230, 231, 234), srgb(133, 135, 140), -60); });
    {
        SavedState clip;
        circlePath(c, cap);
        cairo_clip(cg());
        wedgeFinish(c, cap + 1, 90,
                    [](double theta) { return 0.5 * std::pow(std::fabs(std::cos(theta + radians(40))), 8); });
    }
    circlePath(c, cap);
    strokeWith(black(0.6), 1);
    b.caption(31, 9, 0.8);
}

}  // namespace

void drawLedButton(CGPoint center, bool on, const char* label, double s) {
    SavedState saved;
    cairo_new_path(cg());
    const Theme& t = theme();
    // The caption scale has a floor of 0.9, so small buttons keep readable text while their bodies
    // shrink with s.
    Button b{center, on, label, s, t.ledColor, std::max(s, 0.9)};
    // The hook comes before the theme's style. It gets the same 32 s by 20 s box as the flat key,
    // and the caption is added here at that look's position. If it returns false, the button is
    // painted as usual.
    if (const ButtonImageHook& hook = buttonImageHook()) {
        if (hook({center.x - 16 * s, center.y - 10 * s, 32 * s, 20 * s}, on, std::nullopt, s)) {
            b.caption(20, 8, 0.6);
            return;
        }
    }
    switch (t.buttonStyle) {
    case 1: return knurledRing(b);
    case 2: return squareKey(b);
    case 3: return lensKey(b);
    case 4: return slideSwitch(b);
    case 5: return smallSlideSwitch(b);
    case 6: return spunRing(b);
    // Style 0 and unknown numbers get the flat key.
    default: return flatKey(b);
    }
}

}  // namespace zam::ui
