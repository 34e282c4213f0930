#pragma once

#include "ui/controller/PanelController.h"

namespace velmora::panel {

// The plate composed for the current switch and drawer state: header strip, brand, header
// boxes, base plate, lit parts, dimming and drawer. Painted into the cached static layer, and
// directly by the underlay in the frame where a switch changes.
void drawStatic(zam::ui::PanelController& c);

}  // namespace velmora::panel
