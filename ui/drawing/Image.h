#pragma once

#include <cairo.h>

#include <memory>

namespace zam::ui {

// A bitmap with its size in points. Copies share the pixels; the surface is destroyed with
// the last copy. An empty Image stands for "no image" (nil).
class Image {
  public:
    Image() = default;
    // Takes ownership of one reference to `surface`.
    Image(cairo_surface_t* surface, double widthPoints, double heightPoints);

    explicit operator bool() const { return surface_ != nullptr; }
    cairo_surface_t* surface() const { return surface_.get(); }
    double width() const { return width_; }
    double height() const { return height_; }
    int pixelWidth() const;
    int pixelHeight() const;
    void setSize(double widthPoints, double heightPoints) {
        width_ = widthPoints;
        height_ = heightPoints;
    }

  private:
    std::shared_ptr<cairo_surface_t> surface_;
    double width_ = 0.0, height_ = 0.0;
};

}  // namespace zam::ui
