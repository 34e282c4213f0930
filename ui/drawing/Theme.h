#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ui/drawing/Geometry.h"

namespace zam::ui {

// Colours, fonts and style switches that every drawing primitive reads. Colours are
// 0xRRGGBB; -1 means "use the default".
struct Theme {
    int silkColor = 0xE9DFC6;
    int accentColor = 0xF0B04A;
    int ledColor = 0xF0B04A;
    int skirtTopColor = 0x34343A;
    int skirtBottomColor = 0x060606;
    int capTopColor = 0x48484E;
    int capBottomColor = 0x111114;
    int pointerColor = 0xE9DFC6;
    int buttonTopColor = 0x4A4B50;
    int buttonBottomColor = 0x1A1B1E;
    int labelColor = -1;
    int knobStyle = 0;
    std::string fontName = "Futura-Medium";
    std::string boldFontName = "Futura-Bold";
    int tickColor = -1;
    int minorTicks = 0;
    int buttonStyle = 0;
    bool overlayGlow = false;
    bool capRing = false;
    bool tickDots = false;
    int valueArcColor = -1;
    bool colorOnArc = false;
    bool ledGlow = true;
};

// The process-wide theme (main thread only).
Theme& theme();

// Extension points for other products on this framework; this plug-in sets none of the hooks.
using KnobImageHook = std::function<bool(CGPoint center, double radius, float position, int capColor)>;
using ButtonImageHook =
    std::function<bool(CGRect rect, bool on, const std::optional<std::string>& label, double scale)>;
KnobImageHook& knobImageHook();
ButtonImageHook& buttonImageHook();
bool& panelOpaque();
int& ledBorderColor();

}  // namespace zam::ui
