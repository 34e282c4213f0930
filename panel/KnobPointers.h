#pragma once

#include "panel/PanelState.h"
#include "panel/Switches.h"
#include "ui/controller/PanelController.h"

namespace velmora::panel {

// The pointer angle of a knob row for its control's value, clamped to the row's arc.
float pointerAngle(const zam::ui::Control& control, int row);
// Which raster a knob row turns: 2 for the main knobs with STRESSOR in HIGH mode, else 1.
int pointerVariant(int row, const Switches& s);

// One knob row: its pointer (re-composited only when angle or variant changed) and, while the
// knob is inert, the grey disc over it.
void drawKnobPointer(const zam::ui::PanelController& c, State& state, int row, const Switches& s);

}  // namespace velmora::panel
