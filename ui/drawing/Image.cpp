/*
 * Holds a cairo surface in shared ownership and reads pixel sizes from it, independently of the
 * size in points.
 */
#include "ui/drawing/Image.h"

namespace zam::ui {

Image::Image(cairo_surface_t* surface, double widthPoints, double heightPoints)
    : surface_(surface,
               [](cairo_surface_t* s) {
                   // shared_ptr runs this deleter even for a null surface.
                   if (s) cairo_surface_destroy(s);
               }),
      width_(widthPoints),
      height_(heightPoints) {}

int Image::pixelWidth() const { return surface_ ? cairo_image_surface_get_width(surface_.get()) : 0; }

int Image::pixelHeight() const { return surface_ ? cairo_image_surface_get_height(surface_.get()) : 0; }

}  // namespace zam::ui
