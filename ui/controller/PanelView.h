#pragma once

#include <string>
#include <vector>

#include "ui/drawing/Geometry.h"

namespace zam::ui {

// What the controller needs from the window that shows it. The window layer implements it and
// hands the controller a weak reference, so a controller never keeps its window alive.
class PanelView {
  public:
    virtual ~PanelView() = default;

    // Shows a pop-up list over `viewRect` (view coordinates) with `selected` pre-selected (-1:
    // none) and waits until the user picks an item or dismisses the list. Returns the picked
    // index, or -1.
    virtual int popUpMenu(const std::vector<std::string>& items, int selected, CGRect viewRect) = 0;

    // Asks for a repaint at the next opportunity.
    virtual void setNeedsDisplay() = 0;
};

}  // namespace zam::ui
