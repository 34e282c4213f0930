#pragma once

#include <X11/Xlib.h>
#include <cairo.h>

namespace zam::ui {

// Double buffering for one window: frames are painted into an offscreen image the size of
// the window and copied to the window in one step, so the user never sees a half-drawn frame
// and an expose is answered from the last frame without painting again.
class BackBuffer {
  public:
    BackBuffer(Display* display, Window window, Visual* visual);
    ~BackBuffer();
    BackBuffer(const BackBuffer&) = delete;
    BackBuffer& operator=(const BackBuffer&) = delete;

    // A fresh context on the offscreen image, resized to width × height pixels; the caller
    // destroys it. The old frame is gone after a resize.
    cairo_t* begin(int width, int height);
    // Copies a rectangle of the last frame to the window; nothing beyond the frame's size.
    void present(int x, int y, int width, int height);
    bool hasFrame() const { return image_ != nullptr && framed_; }
    // Pixels of the offscreen image, 0 before the first frame.
    int width() const { return width_; }
    int height() const { return height_; }
    void frameDone() { framed_ = true; }

  private:
    Display* display_;
    Window window_;
    Visual* visual_;
    cairo_surface_t* image_ = nullptr;
    cairo_surface_t* target_ = nullptr;
    int width_ = 0, height_ = 0;
    bool framed_ = false;
};

}  // namespace zam::ui
