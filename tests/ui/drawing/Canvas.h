#pragma once

#include <cairo.h>

#include <memory>

#include "ui/drawing/Color.h"
#include "ui/drawing/Context.h"

namespace primitives_tests {

struct Pixel {
    int r, g, b, a;
    int sum() const { return r + g + b; }
};

// Where ink differs from the background, in points.
struct InkBox {
    bool any = false;
    double left = 0, right = 0, top = 0, bottom = 0;
    double centerX() const { return (left + right) / 2; }
    double width() const { return right - left; }
};

// An opaque bitmap at `scale` pixels per point, current for drawing while it lives.
class Canvas {
  public:
    Canvas(double widthPoints, double heightPoints, double scale, zam::ui::Color background);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    Pixel at(double x, double y) const;
    InkBox ink(int threshold = 80) const;
    // Sum over all pixels of their difference from the background.
    long coverage() const;
    bool untouched() const { return coverage() == 0; }

  private:
    Pixel pixel(int px, int py) const;
    cairo_surface_t* surface_;
    cairo_t* cr_;
    std::unique_ptr<zam::ui::ContextScope> scope_;
    double scale_;
    Pixel background_;
};

}  // namespace primitives_tests
