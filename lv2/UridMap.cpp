/*
 * Numbers URIs in the order they are first asked for, with a hash map for URI to number and a
 * vector, indexed by number, for the way back.
 */
#include "lv2/UridMap.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace velmora::lv2 {

struct UridMap::Table {
    std::unordered_map<std::string, LV2_URID> ids;
    std::vector<std::string> uris{""};  // URID 0 is never handed out
};

namespace {

LV2_URID mapUri(LV2_URID_Map_Handle h, const char* uri) {
    auto* t = static_cast<UridMap::Table*>(h);
    // The vector's length is the next free number, 1 for the first URI. A known URI keeps its
    // entry and number, and the vector does not grow.
    const auto [it, added] = t->ids.emplace(uri, static_cast<LV2_URID>(t->uris.size()));
    if (added) t->uris.emplace_back(uri);
    return it->second;
}

const char* unmapUri(LV2_URID_Unmap_Handle h, LV2_URID id) {
    auto* t = static_cast<UridMap::Table*>(h);
    return id > 0 && id < t->uris.size() ? t->uris[id].c_str() : nullptr;
}

}  // namespace

UridMap::UridMap() : table_(std::make_unique<Table>()) {
    map_ = {table_.get(), &mapUri};
    unmap_ = {table_.get(), &unmapUri};
}

UridMap::~UridMap() = default;

}  // namespace velmora::lv2
