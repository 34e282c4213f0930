#pragma once

// The product's component description, as a host asks the factory for it. Header-only, so that
// suites which build the unit directly need nothing of the bundle.
#include "platform/AudioUnitTypes.h"
#include "plugin/VelmoraInfo.h"

namespace test_support {

inline AudioComponentDescription productDescription() {
    return AudioComponentDescription{velmora::kComponentType, velmora::kComponentSubType,
                                     velmora::kComponentManufacturer, 0, 0};
}

}  // namespace test_support
