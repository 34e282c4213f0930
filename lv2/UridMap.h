#pragma once

#include <lv2/urid/urid.h>

#include <memory>

namespace velmora::lv2 {

// A plain URI <-> URID table for the host's urid:map and urid:unmap features.
class UridMap {
  public:
    UridMap();
    ~UridMap();
    LV2_URID_Map* map() { return &map_; }
    LV2_URID_Unmap* unmap() { return &unmap_; }
    LV2_URID id(const char* uri) { return map_.map(map_.handle, uri); }
    struct Table;

  private:
    std::unique_ptr<Table> table_;
    LV2_URID_Map map_{};
    LV2_URID_Unmap unmap_{};
};

}  // namespace velmora::lv2
