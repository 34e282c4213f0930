#pragma once

#include <cstdint>
#include <vector>

#include "panel/PanelLayout.h"
#include "panel/PointerCompositing.h"
#include "ui/drawing/Image.h"

namespace velmora::panel {

// The panel's bitmaps, decoded once per process: plates, drawer, and per knob its pointer
// rasters (variant 1 and, for main knobs, variant 2) and pointer map.
struct Images {
    zam::ui::Image plate1, plate2, plate3;
    zam::ui::Image drawer;
    PointerRaster knob[kKnobCount][2];
    std::vector<std::int16_t> pointerMap[kKnobCount];
};

const Images& images();

// Draws the part `rect` (plate points) of a plate-sized image at its place on the panel, below
// the header strip. Nothing for a missing image.
void drawPart(const zam::ui::Image& image, CGRect rect);

}  // namespace velmora::panel
