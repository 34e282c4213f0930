/*
 * Draws one control by switching on its kind: a shared drawing primitive paints the body, then the
 * caption and, for rotary kinds, a value readout are placed below it. Positions are in panel body
 * points, with y growing downward, and sizes derive from the control's radius. Colours come from
 * the shared theme, so per-control overrides must already be in place when drawControl() runs. The
 * helpers in the unnamed namespace only draw or measure and change nothing in the control.
 */
#include <algorithm>
#include <cmath>

#include "ui/drawing/Drawing.h"
#include "ui/controller/PanelController.h"
#include "ui/controls/Primitives.h"
#include "ui/drawing/Shadow.h"
#include "ui/drawing/Theme.h"

namespace zam::ui {

namespace {

constexpr double kPi = 3.14159265358979323846;

void caption(const Control& c, double offset, double size, double kern) {
    text(c.label, CGPoint{c.center.x, c.center.y + offset}, size, rgb(theme().silkColor, 1.0), true, kern);
}

// A control without a formatter gets no readout. The glow needs both the caller's request and the
// theme's overlayGlow flag.
void valueReadout(const Control& c, CGPoint at, double size, bool glow) {
    if (!c.valueText) return;
    const std::string s = c.valueText(c.value);
    SavedState saved;
    const auto readout = [&] { text(s, at, size, rgb(theme().accentColor, 1.0), false, 0.3); };
    if (glow && theme().overlayGlow)
        glowing(6.0, rgb(theme().accentColor, 0.75), readout);
    else
        readout();
}

const std::vector<std::string>* itemsOf(const Control& c) { return c.items ? &*c.items : nullptr; }

// An explicit labelSize wins; otherwise the size jumps from 8.5 to 11 at radius 30, the same
// threshold the knob case uses for its other spacings.
double captionSize(const Control& c) { return c.labelSize > 0.0 ? c.labelSize : (c.radius >= 30.0 ? 11.0 : 8.5); }

}  // namespace

void PanelController::drawControl(const Control& c) {
    // Zero-based position, counted from minValue: a value of 3 in a range that starts at 1 gives
    // index 2.
    const int i = static_cast<int>(std::lroundf(c.value - c.minValue));
    // For the kinds below that pass s on, the radius acts as a size factor, and an unset radius
    // means normal size.
    const double s = c.radius > 0.0 ? c.radius : 1.0;
    const int n = itemCount(c);
    const double knobSweep = c.sweep > 0.0 ? c.sweep : 135.0;

    switch (c.kind) {
    case ControlKind::Knob: {
        drawKnob(c.center, c.radius, norm(c, c.value), itemsOf(c), knobSweep, c.capColor, 11, c.arcEndColor, c.arcColor,
                 c.centered);
        const double fs = captionSize(c);
        // Below the lowest point of the scale (its captions included), or just below the knob.
        const double outer =
            c.radius + 3.0 + std::max(0.16 * c.radius, 3.0) + (c.items ? (c.radius >= 30.0 ? 15.2 : 12.0) : 0.0);
        // An explicit labelOffset wins. Otherwise the caption goes under the lower end of the
        // scale, but never closer than 6 points to the knob's edge. With radius 30, items and a
        // sweep of 135, outer is 53, its vertical part at 45 degrees is about 37.5, and adding 0.9
        // * 11 puts the caption about 47.4 below the centre.
        const double off =
            c.labelOffset > 0.0
                ? c.labelOffset
                : std::max(outer * std::cos((180.0 - knobSweep) * kPi / 180.0), c.radius + 6.0) + 0.9 * fs;
        caption(c, off, fs, c.radius >= 30.0 ? 1.6 : 0.8);
        valueReadout(c, CGPoint{c.center.x, c.center.y + off + fs + 1.0}, 0.85 * fs, true);
        break;
    }
    case ControlKind::SteppedKnob: {
        // Positions are spread evenly over 0 to 1, so index 2 of 5 gives 0.5. Fewer than two items
        // would divide by zero or less, hence the fixed 0.
        const float position = n >= 2 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
        drawKnob(c.center, c.radius, position, itemsOf(c), knobSweep, c.capColor, 11, c.arcEndColor, c.arcColor, false);
        const double fs = captionSize(c);
        const double off = c.labelOffset > 0.0 ? c.labelOffset : c.radius + 8.0 + 0.9 * fs;
        caption(c, off, fs, 0.8);
        valueReadout(c, CGPoint{c.center.x, c.center.y + off + fs + 1.0}, 0.85 * fs, false);
        break;
    }
    case ControlKind::Toggle: {
        // A toggle needs two captions; a missing one is simply not drawn.
        const char* upper = n > 0 ? (*c.items)[0].c_str() : nullptr;
        const char* lower = n > 1 ? (*c.items)[1].c_str() : nullptr;
        // The inequality works as an exclusive or: invert swaps which value shows the lever as on.
        drawToggle(c.center, (i != 0) != c.invert, upper, lower, s);
        break;
    }
    case ControlKind::LedButton:
        // The border colour is shared state that the button drawing picks up. It goes back to -1
        // afterwards so that the next button does not inherit it.
        ledBorderColor() = c.ledBorder;
        drawLedButton(c.center, i != 0, c.label.c_str(), s);
        ledBorderColor() = -1;
        break;
    case ControlKind::Selector:
        drawSelector(c.center, c.radius, i, itemsOf(c), c.sweep > 0.0 ? c.sweep : 55.0);
        caption(c, c.labelOffset > 0.0 ? c.labelOffset : c.radius + 12.0, 8.5, 0.8);
        break;
    case ControlKind::RadioRow: {
        const bool fill = n > 0 && c.items->back() == "ALL";
        drawRadioRow(c.center, i, itemsOf(c), fill, c.vertical, s, c.spacing);
        // Vertical entries are 24 * s apart and centred, so the last one lies 12 * s * (n - 1)
        // below the centre. Three entries at s = 1 put the caption at 24 + 18 = 42.
        const double off = c.labelOffset > 0.0 ? c.labelOffset : c.vertical ? 12.0 * s * (n - 1) + 18.0 * s : 19.0 * s;
        caption(c, off, 8.5, 0.8);
        break;
    }
    case ControlKind::TrimPot: {
        drawTrimPot(c.center, c.radius, norm(c, c.value));
        const double off = c.labelOffset > 0.0 ? c.labelOffset : c.radius + 13.0;
        caption(c, off, 7.5, 0.6);
        valueReadout(c, CGPoint{c.center.x, c.center.y + off + 9.0}, 7.0, false);
        break;
    }
    default: break;  // an unknown kind draws nothing
    }
}

}  // namespace zam::ui
