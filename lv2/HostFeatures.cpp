/*
 * Walks the host's null-terminated feature array once to pick out the URID map and the options
 * array, then derives the largest render block from the two together.
 */
#include "lv2/HostFeatures.h"

#include <cstring>

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>

namespace velmora::lv2 {

namespace {

constexpr uint32_t kLargestBlock = 65536;

// Key, type and size must all match and the value lie within 1 to 65536: 1024 is returned as it
// is, while 0 or 70000 is passed over and ends in the fallback unless a later entry fits.
uint32_t blockLength(const LV2_Options_Option* options, LV2_URID_Map* map, uint32_t fallback) {
    if (!options || !map) return fallback;
    const LV2_URID maxKey = map->map(map->handle, LV2_BUF_SIZE__maxBlockLength);
    const LV2_URID intType = map->map(map->handle, LV2_ATOM__Int);
    for (const LV2_Options_Option* o = options; o->key; ++o) {
        if (o->key != maxKey || o->type != intType || o->size != sizeof(int32_t) || !o->value) continue;
        const int32_t v = *static_cast<const int32_t*>(o->value);
        if (v > 0 && static_cast<uint32_t>(v) <= kLargestBlock) return static_cast<uint32_t>(v);
    }
    return fallback;
}

}  // namespace

HostFeatures readFeatures(const LV2_Feature* const* features) {
    HostFeatures f;
    const LV2_Options_Option* options = nullptr;
    for (const LV2_Feature* const* p = features; p && *p; ++p) {
        if (!(*p)->URI) continue;
        if (std::strcmp((*p)->URI, LV2_URID__map) == 0)
            f.map = static_cast<LV2_URID_Map*>((*p)->data);
        else if (std::strcmp((*p)->URI, LV2_OPTIONS__options) == 0)
            options = static_cast<const LV2_Options_Option*>((*p)->data);
    }
    // Waits until the loop is done, since options can be read only through the map and the host
    // may list either first.
    f.maxBlock = blockLength(options, f.map, HostFeatures::kDefaultBlock);
    return f;
}

}  // namespace velmora::lv2
