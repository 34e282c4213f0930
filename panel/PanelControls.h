#pragma once

#include <vector>

#include "ui/controller/PanelController.h"

namespace velmora::panel {

// The eleven controls, ranges and defaults from the parameter table: eight knobs that the
// underlay paints and that take input unless inert, and three switches that are never drawn or
// hit but let poll track their parameters.
std::vector<zam::ui::Control> makeControls();

// The nine hot spots: header buttons and the switches printed on the plate.
std::vector<zam::ui::PanelController::HotSpot> makeHotSpots();

}  // namespace velmora::panel
