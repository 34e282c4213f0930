#pragma once

namespace zam::ui {

// A drawable colour: sRGB channels 0..1 and an alpha.
struct Color {
    double red = 0.0, green = 0.0, blue = 0.0, alpha = 1.0;
};

}  // namespace zam::ui
