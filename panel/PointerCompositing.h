#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// A square pointer-colour raster: side × side pixels, bytes R, G, B, A (premultiplied),
// rows top to bottom. side 0 means missing.
struct PointerRaster {
    int side = 0;
    std::vector<uint8_t> rgba;
};

// Decodes a PNG into a premultiplied RGBA raster; side is the image width (images are square).
// A missing or unreadable file gives side 0.
PointerRaster loadPointerRaster(const std::string& path);

// Reads a .q pointer map: little-endian int16 values, file length / 2 of them (an odd
// trailing byte is ignored). An unreadable file gives an empty map.
std::vector<int16_t> loadPointerMap(const std::string& path);

// The pointer of a knob turned to `angleDegrees` (0 along the map's +ny, positive towards +nx):
// premultiplied RGBA of side², transparent outside the pointer. Empty when the raster is
// missing or the map holds fewer than 3·side² values.
std::vector<uint8_t> compositePointer(const uint8_t* rgba, int side, const std::vector<int16_t>& map,
                                      float angleDegrees, bool trim);

inline std::vector<uint8_t> compositePointer(const PointerRaster& raster, const std::vector<int16_t>& map,
                                             float angleDegrees, bool trim) {
    return compositePointer(raster.rgba.data(), raster.side, map, angleDegrees, trim);
}

}  // namespace velmora
