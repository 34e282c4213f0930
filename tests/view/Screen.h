#pragma once

#include <X11/Xlib.h>
#include <cairo.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace view_tests {

// The test's own connection to the display: reads what is on screen, as a person sees it.
class Screen {
  public:
    Screen();
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    Display* display() const { return display_; }
    // The window's pixels as an RGB24 image (owned by the caller); null on failure.
    cairo_surface_t* capture(Window window) const;
    // Size of a window, or 0 × 0 when it is gone.
    void size(Window window, int& width, int& height) const;
    // A mapped override-redirect window of the root (the pop-up menu), or 0.
    Window popup() const;

  private:
    Display* display_ = nullptr;
};

// 0xRRGGBB at a pixel of an image.
std::uint32_t pixel(cairo_surface_t* image, int x, int y);
// Largest per-channel difference between two colours.
int colorDistance(std::uint32_t a, std::uint32_t b);
// Share of pixels whose colours differ by more than `tolerance` in some channel; 1 when the
// sizes differ.
double differingShare(cairo_surface_t* a, cairo_surface_t* b, int tolerance);

// Calls `step` until `done` holds or the deadline passes; true when it held.
bool waitFor(const std::function<bool()>& done, const std::function<void()>& step,
             std::chrono::milliseconds deadline = std::chrono::milliseconds(5000));

}  // namespace view_tests
