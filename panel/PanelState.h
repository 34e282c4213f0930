#pragma once

#include <string>

#include "panel/PanelLayout.h"
#include "ui/Image.h"

namespace velmora::panel {

// What one panel's painters and knob predicates share; freed with the last closure holding it.
struct State {
    zam::ui::Image pointerImage[kKnobCount];
    float pointerAngle[kKnobCount] = {1e9f, 1e9f, 1e9f, 1e9f, 1e9f, 1e9f, 1e9f, 1e9f};
    int pointerVariant[kKnobCount] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int staticKey = -1;          // switch state the static layer was last painted for
    bool suppressKnobs = false;  // set between the underlay and the overlay of a frame
    std::string shownPreset;     // the preset name the last frame drew
};

}  // namespace velmora::panel
