#pragma once

#include <functional>
#include <string>

#include <pango/pangocairo.h>

#include "ui/drawing/Color.h"
#include "ui/drawing/Context.h"
#include "ui/drawing/Geometry.h"

namespace zam::ui {

Color rgb(int color, double alpha);
Color silk();
Color silkDim();
Color tickColor();

// A straight segment with round caps.
void line(CGPoint from, CGPoint to, double width, Color color);
// A circle filled with a linear two-colour gradient at `angle` degrees (0 left to right,
// -90 top to bottom on screen).
void fillOval(CGPoint center, double radius, Color from, Color to, double angle);
// Everything `body` paints casts a drop shadow dy points below it, blurred by `blur`, black
// at `alpha`.
void shadowed(double dy, double blur, double alpha, const std::function<void()>& body);

// A font face, resolved through fontconfig; a missing face falls back to the system font.
struct Font {
    PangoFontDescription* description = nullptr;  // owned
    Font() = default;
    explicit Font(PangoFontDescription* d) : description(d) {}
    Font(const Font& other);
    Font& operator=(const Font& other);
    ~Font();
    std::string family() const;
    bool bold() const;
    double size() const;
};

Font font(double size, bool bold);

// Centred text with extra space `kern` between characters; nothing for a null string.
void text(const char* s, CGPoint center, double size, Color color, bool bold, double kern);
inline void text(const std::string& s, CGPoint center, double size, Color color, bool bold, double kern) {
    text(s.c_str(), center, size, color, bold, kern);
}
void textFont(const char* s, const char* fontName, CGPoint center, double size, Color color, double kern);

}  // namespace zam::ui
