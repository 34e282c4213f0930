/*
 * Handles the user's zoom of the panel: loading and storing it, recognising the grip corner and
 * turning grip drags into a new scale. A grip press records the start point and scale, each drag
 * derives the scale from those, and mouseUp() saves the result. onResize is called after the scale
 * has changed, so it can read the new value.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ui/controller/PanelController.h"
#include "ui/settings/Settings.h"

namespace zam::ui {

namespace {

constexpr double kGrip = 18.0;
constexpr double kMaxScale = 2.0;
constexpr double kMinStoredScale = 0.4;
// Smaller changes would resize the window for no visible difference.
constexpr double kScaleEpsilon = 0.004;

// Yields the same text as key("uiScale") as long as it fits in 255 characters; a longer one is
// cut.
std::string scaleKey(const std::string& id) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "ZAMBRO.%s.uiScale", id.c_str());
    return buffer;
}

}  // namespace

// A missing or out-of-range value leaves the default scale. This runs in the constructor, before
// an owner can assign minScale, so the fixed lower limit is used.
void PanelController::restoreScale() {
    const double stored = Settings::shared().getDouble(scaleKey(id));
    if (stored >= kMinStoredScale && stored <= kMaxScale) scale = stored;
}

void PanelController::saveScale() { Settings::shared().setDouble(scaleKey(id), scale); }

bool PanelController::onGrip(CGPoint p) const { return p.x > size.width - kGrip && p.y > bodyHeight() - kGrip; }

void PanelController::gripPress(CGPoint viewPoint, int clicks) {
    if (clicks >= 2) {
        // A double click returns to scale 1, or to minScale where that is larger.
        const double s = std::max(minScale, 1.0);
        if (std::abs(s - scale) >= kScaleEpsilon) {
            scale = s;
            if (onResize) onResize();
        }
        saveScale();
        return;
    }
    resizing = true;
    resizeStartX = viewPoint.x;
    resizeStartY = viewPoint.y;
    resizeStartScale = scale;
}

void PanelController::gripDrag(CGPoint q) {
    const double dx = q.x - resizeStartX;
    // Vertical travel weighted by the aspect ratio, so a drag along the diagonal moves both alike.
    const double dy = (q.y - resizeStartY) * size.width / size.height;
    // The larger movement decides and keeps its sign. On an 800 by 400 panel, a drag of 80 across
    // and 20 down weighs the latter as 40, so d is 80 and the scale grows by 0.1.
    const double d = std::abs(dy) <= std::abs(dx) ? dx : dy;
    double s = resizeStartScale + d / size.width;
    if (s > kMaxScale) s = kMaxScale;
    if (s < minScale) s = minScale;
    if (std::abs(s - scale) < kScaleEpsilon) return;
    scale = s;
    if (onResize) onResize();
}

}  // namespace zam::ui
