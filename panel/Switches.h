#pragma once

#include "panel/PanelLayout.h"
#include "ui/PanelController.h"

namespace velmora::panel {

// The three printed switches as the panel knows them.
struct Switches {
    bool power, mid, stressor;
    int key() const { return (power ? 1 : 0) + (mid ? 2 : 0) + (stressor ? 4 : 0); }
};

inline Switches switches(const zam::ui::PanelController& c) {
    return {c.paramValue(kPower) > 0.5f, c.paramValue(kMode) > 0.5f, c.paramValue(kCartridge) > 0.5f};
}

// A knob row whose parameter does nothing in the current mode: shaded and not draggable.
bool inert(const zam::ui::PanelController& c, int row);

}  // namespace velmora::panel
