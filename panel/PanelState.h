#pragma once

#include <string>

#include "panel/PanelLayout.h"
#include "ui/drawing/Image.h"

namespace velmora::panel {

// One knob's pointer as last composited, and the angle and raster variant it shows.
struct ComposedPointer {
    zam::ui::Image image;  // empty until a composition succeeds
    float angle = 0.0f;    // what `image` shows; meaningless while it is empty
    int variant = 0;

    bool shows(float a, int v) const { return image && angle == a && variant == v; }
};

// What one panel's painters share; freed with the last closure holding it.
struct State {
    ComposedPointer pointers[kKnobCount];
    int staticKey = -1;       // switch state the static layer was last painted for
    std::string shownPreset;  // the preset name the last frame drew
};

}  // namespace velmora::panel
