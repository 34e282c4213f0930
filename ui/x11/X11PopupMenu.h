#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/drawing/Geometry.h"

namespace zam::ui {

struct PopupHooks {
    // Events that belong to other windows of the connection while the menu is open.
    std::function<void(XEvent&)> forward;
    // Work of the owner between events; returns the milliseconds until it wants to run again.
    std::function<int()> step;
};

// Layout of the menu in pixels at a given size factor; exposed so tests can aim at items.
struct PopupMetrics {
    double factor = 1.0;
    int itemHeight() const;
    int padding() const;
    int fontPixels() const;
};

// A modal pop-up list over `rect` (pixels of `owner`): an override-redirect window that grabs
// pointer and keyboard, shows `selected` checked and under `rect`, and returns the index the
// user picks with the mouse or Return, or -1 for Escape or a click outside.
int runPopupMenu(Display* display, Window owner, const std::vector<std::string>& items, int selected, CGRect rect,
                 double factor, const PopupHooks& hooks);

}  // namespace zam::ui
