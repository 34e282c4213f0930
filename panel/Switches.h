#pragma once

#include "panel/PanelLayout.h"
#include "ui/controller/PanelController.h"

namespace velmora::panel {

// The three printed switches as the panel knows them.
struct Switches {
    bool power, mid, stressor;
    int key() const { return (power ? 1 : 0) + (mid ? 2 : 0) + (stressor ? 4 : 0); }
};

inline Switches switches(const zam::ui::PanelController& c) {
    return {c.paramValue(kPower) > 0.5f, c.paramValue(kMode) > 0.5f, c.paramValue(kCartridge) > 0.5f};
}

// Whether a knob's parameter is one the processor these switches select leaves unused: such a
// knob is shaded and cannot be dragged. MID uses neither COMP nor the LOW and HIGH corners;
// HIGH with STRESSOR does without the LOW corner.
inline bool inert(const Switches& s, ParamID param) {
    if (s.mid) return param == kComp || param == kLowFreq || param == kHighFreq;
    return s.stressor && param == kLowFreq;
}

}  // namespace velmora::panel
