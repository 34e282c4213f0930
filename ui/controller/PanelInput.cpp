/*
 * Turns mouse and wheel input into parameter edits. A press is offered in turn to hot spots, the
 * onMouse callback, the resize grip and the controls, and the first taker ends the search. What
 * took it is remembered in resizing, captured or dragIndex, which steer the following drags and
 * the release. Rotary controls keep their gesture open from press to release, while switches
 * finish their edit within the press.
 */
#include <algorithm>
#include <cmath>

#include "ui/controller/PanelController.h"

namespace zam::ui {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Position index of a rotary switch under a press outside its cap, or -1 for a cap press on a
// switch without positions (nothing to advance to).
int selectorIndex(const Control& c, CGPoint p) {
    // A press on the cap advances by one position; a press outside it picks the position nearest
    // to its angle.
    const int n = itemCount(c);
    const double dx = p.x - c.center.x, dy = p.y - c.center.y;
    int index;
    if (std::hypot(dx, dy) > c.radius) {
        const double angle = std::atan2(dx, -dy) * 180.0 / kPi;  // 0 straight up, clockwise
        const double h = c.sweep > 0.0 ? c.sweep : 55.0;
        // The positions span -h to +h degrees. With three positions and h = 55 the step is 55, so
        // a press straight above gives (0 + 55) / 55 = 1, the middle one. Below three positions
        // the divisor is held at 1, which also avoids a division by zero.
        index = static_cast<int>(std::lround((angle + h) / (2.0 * h / (n >= 3 ? n - 1 : 1))));
    } else {
        if (n <= 0) return -1;
        // The remainder wraps the last position to the first: index 2 of 3 becomes 0.
        index = static_cast<int>((std::lroundf(c.value - c.minValue) + 1) % n);
    }
    // Angles beyond the sweep settle on the nearer end of the index range. Without positions the
    // inner limit is -1 and the outer one turns it into 0.
    return std::max(0, std::min(n - 1, index));
}

// Picks the entry whose centre is nearest, with no distance limit, because hit() has already
// confirmed that the press lies on an entry.
int radioIndex(const Control& c, CGPoint p) {
    const int n = itemCount(c);
    if (n <= 0) return 0;
    const double s = c.radius > 0.0 ? c.radius : 1.0;
    const double step = s * (c.vertical ? 24.0 : 34.0 * c.spacing);
    int best = 0;
    double bestDistance = 1e9;
    for (int j = 0; j < n; ++j) {
        const double offset = (j - (n - 1) / 2.0) * step;
        const double x = c.center.x + (c.vertical ? 0.0 : offset);
        const double y = c.center.y + (c.vertical ? offset : 0.0);
        const double d = std::hypot(p.x - x, p.y - y);
        if (d < bestDistance) {  // strict: a tie keeps the lower index
            bestDistance = d;
            best = j;
        }
    }
    return best;
}

}  // namespace

void PanelController::mouseDown(CGPoint viewPoint, int clicks, bool fine) {
    const CGPoint p = toPanel(viewPoint);

    // The last enabled hot spot under the point wins.
    const HotSpot* spot = nullptr;
    for (const HotSpot& h : hotspots)
        if (CGRectContainsPoint(h.rect, p) && (!h.enabled || h.enabled(*this))) spot = &h;
    if (spot) {
        // Copied: the action may rebuild the hot spot list.
        const auto action = spot->action;
        // Nothing may use spot after this call, since it points into the list the action is free
        // to change.
        action(*this, p);
        return;
    }

    if (onMouse && onMouse(*this, p, 0, clicks, fine)) {
        // From here until the release, drags go to onMouse and to no control.
        captured = true;
        return;
    }

    if (onGrip(p)) {
        // The grip works in view points: panel coordinates depend on the scale, which changes
        // while the grip is dragged.
        gripPress(viewPoint, clicks);
        return;
    }

    dragIndex = hit(p);
    dragMoved = false;
    if (dragIndex < 0) return;
    pressControl(dragIndex, p, clicks);
}

// Rotary kinds return early and leave dragIndex set for the drag. The other kinds complete a full
// gesture and clear it at the end, so moving the mouse afterwards does nothing.
void PanelController::pressControl(int index, CGPoint p, int clicks) {
    Control& c = controls[static_cast<std::size_t>(index)];
    switch (c.kind) {
    case ControlKind::Knob:
    case ControlKind::SteppedKnob:
    case ControlKind::TrimPot:
        // The gesture stays open until the release, so a reset and a drag are one edit.
        gesture(c, true);
        if (clicks >= 2) set(c, c.defaultValue);
        // Taken after a possible double-click reset, so a drag that follows starts from the
        // default value.
        dragStartY = p.y;
        dragStartNorm = norm(c, c.value);
        dragStartValue = c.value;
        return;
    case ControlKind::Toggle:
    case ControlKind::LedButton:
        // Flips to the opposite end of the range, judged by the midpoint: in 0 to 1, a value of 0
        // goes to 1 and 0.5 goes to 0.
        gesture(c, true);
        set(c, c.value < (c.minValue + c.maxValue) / 2.0f ? c.maxValue : c.minValue);
        gesture(c, false);
        break;
    case ControlKind::Selector: {
        const int i = selectorIndex(c, p);
        if (i >= 0) {
            gesture(c, true);
            set(c, c.minValue + static_cast<float>(i));
            gesture(c, false);
        }
        break;
    }
    case ControlKind::RadioRow:
        gesture(c, true);
        set(c, c.minValue + static_cast<float>(radioIndex(c, p)));
        gesture(c, false);
        break;
    }
    dragIndex = -1;
}

// Each new value is computed from the start of the press and not from the previous event, so
// rounding to steps does not build up over a slow drag.
void PanelController::mouseDragged(CGPoint viewPoint, bool fine) {
    if (resizing) {
        gripDrag(viewPoint);
        return;
    }
    if (captured) {
        onMouse(*this, toPanel(viewPoint), 1, 0, fine);
        return;
    }
    if (dragIndex < 0) return;
    const double y = viewPoint.y / scale - headerHeight;
    // Up to 2 points of jitter still counts as a click. Once set, the flag stays set even if the
    // pointer returns.
    if (std::abs(y - dragStartY) > 2.0) dragMoved = true;
    Control& c = controls[static_cast<std::size_t>(dragIndex)];
    if (c.kind == ControlKind::SteppedKnob) {
        // Upward travel is positive. Rounding brings the first step after 8 points, and 32 points
        // give two steps.
        const float steps = static_cast<float>(std::round((dragStartY - y) * 0.0625));  // one step per 16 points
        set(c, dragStartValue + steps);
        return;
    }
    // Points of travel for the full range. In normal mode, 45 points up from 0.5 add 0.25 and give
    // 0.75.
    const double travel = fine ? 1600.0 : 180.0;
    const float n = std::clamp(static_cast<float>((dragStartY - y) / travel) + dragStartNorm, 0.0f, 1.0f);
    set(c, fromNorm(c, n));
}

void PanelController::mouseUp() {
    if (resizing) {
        resizing = false;
        // The scale is stored once at the end of the drag, not on every move.
        saveScale();
        return;
    }
    if (captured) {
        // Cleared before the callback, so the panel is already out of the captured state when it
        // runs. The point passed with a release is a placeholder, not the pointer position.
        captured = false;
        onMouse(*this, CGPoint{0.0, 0.0}, 2, 0, false);
        return;
    }
    if (dragIndex >= 0) {
        // Only rotary kinds still have an index here. For a range of 0 to 4, a plain click takes 3
        // to 4 and 4 back to 0; the 0.01 slack keeps float error from wrapping early.
        Control& c = controls[static_cast<std::size_t>(dragIndex)];
        // A click without movement steps a stepped knob forward, wrapping at the end.
        if (c.kind == ControlKind::SteppedKnob && !dragMoved)
            set(c, c.value + 1.0f > c.maxValue + 0.01f ? c.minValue : c.value + 1.0f);
        // Closes the gesture that pressControl() opened, after the last change of value.
        gesture(c, false);
    }
    dragIndex = -1;
}

void PanelController::scroll(CGPoint viewPoint, double delta, bool fine) {
    const CGPoint p = toPanel(viewPoint);
    if (onScroll && onScroll(*this, p, delta, fine)) return;
    const int i = hit(p);
    if (i < 0) return;
    Control& c = controls[static_cast<std::size_t>(i)];
    switch (c.kind) {
    case ControlKind::Knob:
    case ControlKind::TrimPot: {
        // A delta of 15 moves the value by a tenth of its range, or by a hundredth in fine mode.
        const float step = static_cast<float>(delta / (fine ? 1500.0 : 150.0));
        set(c, fromNorm(c, std::clamp(step + norm(c, c.value), 0.0f, 1.0f)));
        break;
    }
    case ControlKind::SteppedKnob:
        // Fractions of a notch from precise scrolling would otherwise step on every event.
        if (std::abs(delta) >= 1.0) set(c, delta > 0.0 ? c.value + 1.0f : c.value - 1.0f);
        break;
    default: break;
    }
}

}  // namespace zam::ui
