#pragma once

#include <functional>
#include <memory>

#include "panel/PanelState.h"
#include "ui/controller/PanelController.h"

namespace velmora::panel {

// Every frame before the controls: a switch change repaints the plate at once, then the preset
// name, the knob pointers with the shading of inert knobs, and the meter needle.
std::function<void(zam::ui::PanelController&)> makeUnderlay(std::shared_ptr<State> state);
// On each poll: whether the present preset's name changed without any value changing (a host
// naming the preset, or one with the same values), which needs a frame of its own.
std::function<bool(zam::ui::PanelController&)> makePresetWatch(std::shared_ptr<State> state);

}  // namespace velmora::panel
