#pragma once

#include <cairo.h>

#include <string>

#include "artwork/Palette.h"

namespace velmora::artwork {

// An ARGB surface of w × h points at 2 px/pt whose user space starts at (originX, originY).
struct Canvas {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    Canvas(double originX, double originY, double widthPoints, double heightPoints);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    bool writePng(const std::string& path) const;
};

void setColor(cairo_t* cr, Rgb c, double alpha = 1.0);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);

enum class Face { Caption, CaptionBold, Numeral, NumeralBold };
enum class Align { Center, Left };

// Silk-screen text whose ink is centred on (x, y), or starts at x (Left); `kern` adds points
// between characters.
void drawText(cairo_t* cr, const std::string& s, double x, double y, double size, Face face, Rgb color,
              double alpha = 1.0, double kern = 0.0, Align align = Align::Center);

// Blurs an ARGB32 image surface in place (three box passes approximate a Gaussian).
void blurSurface(cairo_surface_t* s, int radiusPixels);

}  // namespace velmora::artwork
