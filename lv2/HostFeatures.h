#pragma once

#include <cstdint>

#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

namespace velmora::lv2 {

// What the plug-in takes from the host's features. Every one is optional: without urid:map
// there is no saved state, without options the unit renders in blocks of kDefaultBlock.
struct HostFeatures {
    static constexpr uint32_t kDefaultBlock = 4096;
    LV2_URID_Map* map = nullptr;
    uint32_t maxBlock = kDefaultBlock;
};

HostFeatures readFeatures(const LV2_Feature* const* features);

}  // namespace velmora::lv2
