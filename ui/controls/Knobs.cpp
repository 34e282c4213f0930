/*
 * Turns a position from 0 to 1 into a drawn knob: drawKnob gathers the geometry in a KnobLook,
 * paints the scale, offers the body to an image hook and otherwise passes it to the painter for
 * the theme's style. drawTrimPot is a separate, simpler path with a fixed travel and no theme
 * style. Both clamp the value and clear the current path first.
 */
#include <algorithm>
#include <cmath>

#include "ui/drawing/Drawing.h"
#include "ui/controls/KnobStyles.h"
#include "ui/drawing/Paint.h"
#include "ui/controls/Primitives.h"
#include "ui/drawing/Theme.h"

namespace zam::ui {

using namespace paint;

namespace {

// Written so that NaN fails the comparison and becomes 0 instead of reaching the angle.
float clampedValue(float v) { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; }

void drawScale(const KnobLook& k, const std::vector<std::string>* labels, int tickCount) {
    // Captions, when given, set the number of ticks and tickCount is ignored. Fewer than two
    // positions draw nothing, which also keeps n - 1 from being zero below.
    int n = labels ? static_cast<int>(labels->size()) : tickCount;
    if (n < 2) return;
    const double r = k.r, L = k.tickLength, sweepDeg = k.sweep * 180.0 / M_PI;
    const double tickWidth = k.big ? 1.4 : 1.0, dot = k.big ? 1.5 : 1.15, size = k.big ? 9.5 : 7.5;
    const Theme& t = theme();
    for (int i = 0; i < n; ++i) {
        // Positions are spread evenly over the whole travel: five of them with a sweep of 135 land
        // at -135, -67.5, 0, 67.5 and 135 degrees.
        double theta = radians(2 * sweepDeg * i / (n - 1) - sweepDeg);
        if (t.tickDots) {
            circlePath(polar(k.c, theta, r + 3 + L / 2), dot);
            fillWith(tickColor());
        } else {
            line(polar(k.c, theta, r + 3), polar(k.c, theta, r + 3 + L), tickWidth, tickColor());
        }
        if (labels) text((*labels)[i], polar(k.c, theta, r + 3 + L + 0.95 * size), size, tickColor(), false, 0.2);
        // Minor ticks fill the gaps between positions, so none follow the last one. With 11
        // positions over 270 degrees and minorTicks = 4, they are 5.4 degrees apart.
        if (k.big && i < n - 1 && t.minorTicks > 0) {
            for (int m = 1; m <= t.minorTicks; ++m) {
                double minor =
                    radians((static_cast<double>(m) / (t.minorTicks + 1) + i) * 2 * sweepDeg / (n - 1) - sweepDeg);
                line(polar(k.c, minor, r + 3), polar(k.c, minor, r + 3 + L / 2), 0.8, withAlpha(tickColor(), 0.7));
            }
        }
    }
}

}  // namespace

void drawKnob(CGPoint center, double radius, float value, const std::vector<std::string>* labels, double sweep,
              int capColor, int tickCount, int arcEndColor, int arcColor, bool centered) {
    SavedState saved;
    cairo_new_path(cg());
    float v = clampedValue(value);
    KnobLook k;
    k.c = center;
    k.r = radius;
    // The sweep comes in as degrees to either side of twelve o'clock: 0 gives -sweep, 0.5 points
    // straight up and 1 gives +sweep.
    k.angle = radians((2.0 * v - 1.0) * sweep);
    k.sweep = radians(sweep);
    k.tickLength = std::max(0.16 * radius, 3.0);
    k.big = radius >= 30;
    k.capColor = capColor;
    k.arcEndColor = arcEndColor;
    k.arcColor = arcColor;
    k.centered = centered;

    int style = theme().knobStyle;
    // The value-ring look carries its own scale.
    if (style == 9) return drawValueRingKnob(k);

    drawScale(k, labels, tickCount);
    if (const KnobImageHook& hook = knobImageHook()) {
        // The value spread over a 270-degree film strip.
        float position = static_cast<float>(sweep / 135.0) * (v - 0.5f) + 0.5f;
        // A hook that returns false leaves the body to the painters below; the scale is already
        // drawn in either case.
        if (hook(center, radius, position, capColor)) return;
    }
    switch (style) {
    case 4: return drawBlackKnurledKnob(k);
    case 5: return drawTintedKnurledKnob(k);
    case 6: return drawDomeKnob(k);
    case 7: return drawFlutedKnob(k);
    case 8: return drawPointerKnob(k);
    case 10: return drawSpunKnob(k);
    case 11: return drawOpenRingKnob(k);
    // Unknown style numbers fall back to style 0.
    default: return drawClassicKnob(k, style >= 0 && style <= 3 ? style : 0);
    }
}

void drawTrimPot(CGPoint center, double r, float value) {
    SavedState saved;
    cairo_new_path(cg());
    // Eleven marks, 27 degrees apart, cover the same 270 degrees that the slot turns through.
    for (int k = 0; k <= 10; ++k) {
        double theta = radians(27.0 * k - 135.0);
        line(polar(center, theta, r + 3), polar(center, theta, r + 5.5), 0.9, silk());
    }
    fillOval(center, r + 1.5, black(0.45), white(0.25), -90);
    circlePath(center, r);
    fillRadial(squareAround(center, r), -0.3, 0.3, {{srgb(232, 232, 234), 0}, {srgb(119, 120, 126), 1}});
    double theta = radians(270.0 * clampedValue(value) - 135.0);
    // The slot runs through the centre to both sides, like a screwdriver slot.
    line(polar(center, theta, 0.85 * r), polar(center, theta + M_PI, 0.85 * r), 0.28 * r, srgb(42, 42, 46));
}

}  // namespace zam::ui
