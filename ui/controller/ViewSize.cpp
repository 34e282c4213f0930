/*
 * Converts the panel's size in points to whole pixels, rounding once after body and header are
 * summed.
 */
#include "ui/controller/ViewSize.h"

#include <cmath>

namespace zam::ui {

void viewSize(const PanelController& pc, int& width, int& height) {
    const double k = pc.scale * pc.backing;
    width = static_cast<int>(std::lround(k * pc.size.width));
    height = static_cast<int>(std::lround(k * (pc.bodyHeight() + pc.headerHeight)));
}

}  // namespace zam::ui
