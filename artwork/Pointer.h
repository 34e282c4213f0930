#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "artwork/Layout.h"
#include "artwork/Palette.h"

namespace velmora::artwork {

// A knob's pointer: the colour raster (premultiplied RGBA, rows top down) and its map
// (nx, ny, kind per pixel; ny up, unit vectors × 16000).
struct PointerArt {
    int side = 0;
    std::vector<uint8_t> rgba;
    std::vector<int16_t> map;
};

PointerArt makePointer(int side, double bodyRadiusPoints, const KnobShape& shape, Rgb colour, int ridges);

bool writeRasterPng(const PointerArt& art, const std::string& path);
bool writeMap(const PointerArt& art, const std::string& path);

}  // namespace velmora::artwork
