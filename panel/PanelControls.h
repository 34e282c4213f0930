#pragma once

#include <memory>
#include <vector>

#include "panel/PanelState.h"
#include "ui/PanelController.h"

namespace velmora::panel {

// The eleven controls: eight knobs shown only while the underlay does not hide them and they are
// not inert, and three switches that are never drawn or hit but let poll track their parameters.
std::vector<zam::ui::Control> makeControls(const std::shared_ptr<State>& state);

// The nine hot spots: header buttons and the switches printed on the plate.
std::vector<zam::ui::PanelController::HotSpot> makeHotSpots();

}  // namespace velmora::panel
