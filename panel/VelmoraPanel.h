#pragma once

#include <memory>

#include "platform/AudioUnitTypes.h"
#include "ui/controller/PanelController.h"

namespace velmora {

// The editor of one Velmora unit: the controller with the plug-in's size, scale defaults and
// drawer, its controls and hot spots, and the painters that compose the plate.
std::unique_ptr<zam::ui::PanelController> buildPanel(AudioUnit au);

}  // namespace velmora
