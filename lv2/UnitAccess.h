#pragma once

#include <lv2/core/lv2.h>

#include "platform/AudioUnitTypes.h"

namespace velmora::lv2 {

// What the plug-in offers its own UI through the host's instance-access and data-access
// features (extension data kUnitAccessUri): the unit behind an instance, so that the UI can
// carry what no port can, the present preset's name, between the plug-in and the editor.
struct UnitAccess {
    AudioUnit (*unit)(LV2_Handle instance);
};

}  // namespace velmora::lv2
