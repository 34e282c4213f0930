/*
 * Gives tests a bitmap to draw on and reads it back as pixels, ink bounds or a total difference.
 * The constructor paints the background, scales the context to points and samples one pixel before
 * making the context current. Reads go through pixel() in device pixels, while at() and ink()
 * convert from and to points.
 */
#include "Canvas.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace primitives_tests {

Canvas::Canvas(double widthPoints, double heightPoints, double scale, zam::ui::Color bg)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::ceil(widthPoints * scale)),
                                          static_cast<int>(std::ceil(heightPoints * scale)))),
      cr_(cairo_create(surface_)),
      scale_(scale) {
    cairo_set_source_rgb(cr_, bg.red, bg.green, bg.blue);
    cairo_paint(cr_);
    cairo_scale(cr_, scale, scale);
    // Read back rather than computed, so it holds the colour as the bitmap rounded it. It must
    // come before any drawing.
    background_ = pixel(0, 0);
    scope_ = std::make_unique<zam::ui::ContextScope>(cr_);
}

Canvas::~Canvas() {
    // The scope was built on cr_, so it must end before the context is destroyed; as a plain
    // member it would end after.
    scope_.reset();
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

Pixel Canvas::pixel(int px, int py) const {
    cairo_surface_flush(surface_);
    // The stride is in bytes and may exceed four times the width.
    const unsigned char* row = cairo_image_surface_get_data(surface_) + py * cairo_image_surface_get_stride(surface_);
    uint32_t v = reinterpret_cast<const uint32_t*>(row)[px];
    return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF),
            static_cast<int>(v >> 24)};
}

Pixel Canvas::at(double x, double y) const {
    return pixel(static_cast<int>(std::floor(x * scale_)), static_cast<int>(std::floor(y * scale_)));
}

InkBox Canvas::ink(int threshold) const {
    InkBox box;
    int w = cairo_image_surface_get_width(surface_), h = cairo_image_surface_get_height(surface_);
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Pixel p = pixel(x, y);
            if (std::abs(p.sum() - background_.sum()) < threshold) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    if (right < 0) return box;
    box.any = true;
    // right is the last inked column, so its far edge is one further: columns 8 to 11 at scale 4
    // span 2 to 3 points.
    box.left = left / scale_, box.right = (right + 1) / scale_;
    box.top = top / scale_, box.bottom = (bottom + 1) / scale_;
    return box;
}

long Canvas::coverage() const {
    long total = 0;
    int w = cairo_image_surface_get_width(surface_), h = cairo_image_surface_get_height(surface_);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Pixel p = pixel(x, y);
            // Compared by channel, so a change of hue with an equal sum still counts, unlike in
            // ink().
            total += std::abs(p.r - background_.r) + std::abs(p.g - background_.g) + std::abs(p.b - background_.b);
        }
    return total;
}

}  // namespace primitives_tests
