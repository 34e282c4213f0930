/*
 * Reads back what an X server shows and measures how far two images differ. A captured window
 * becomes a cairo image, from which single colours are taken as 0xRRGGBB; the comparison of two
 * images goes through the same colours and yields one share that a test can limit. Screen connects
 * to the server named by DISPLAY at construction, so that variable must be set first. The polling
 * loop at the end lets tests wait for a state instead of sleeping for a fixed time.
 */
#include "tests/view/Screen.h"

#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <cstdlib>

namespace view_tests {

// XOpenDisplay gives null when it cannot connect, so callers check display() before using the
// other methods.
Screen::Screen() : display_(XOpenDisplay(nullptr)) {}

Screen::~Screen() {
    if (display_) XCloseDisplay(display_);
}

cairo_surface_t* Screen::capture(Window window) const {
    // Covers requests on this connection only; a view with its own connection has to be synced
    // separately before the capture.
    XSync(display_, False);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, window, &attributes)) return nullptr;
    XImage* shot = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                             static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!shot) return nullptr;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, attributes.width, attributes.height);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < attributes.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long p = XGetPixel(shot, x, y);
            // The default visual of a 24-bit Xvfb screen is 8-8-8 TrueColor.
            row[x] = static_cast<std::uint32_t>(((p & shot->red_mask) >> 16 << 16) |
                                                ((p & shot->green_mask) >> 8 << 8) | (p & shot->blue_mask));
        }
    }
    // The pixels were written behind cairo's back, so it must be told before it uses the surface
    // again.
    cairo_surface_mark_dirty(image);
    XDestroyImage(shot);
    return image;
}

void Screen::size(Window window, int& width, int& height) const {
    XWindowAttributes attributes{};
    // Cleared first, so a failed query leaves 0 × 0 and not the caller's old values.
    width = height = 0;
    if (!XGetWindowAttributes(display_, window, &attributes)) return;
    width = attributes.width;
    height = attributes.height;
}

Window Screen::popup() const {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        // XQueryTree lists children from bottom to top, so keeping the last match returns the
        // topmost pop-up.
        if (XGetWindowAttributes(display_, children[i], &attributes) && attributes.override_redirect &&
            attributes.map_state == IsViewable)
            found = children[i];
    }
    if (children) XFree(children);
    return found;
}

std::uint32_t pixel(cairo_surface_t* image, int x, int y) {
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    // The stride is in bytes, so the row is found before the cast to 32-bit pixels. The top byte
    // of an RGB24 pixel is undefined and is masked off.
    return reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] & 0xFFFFFFu;
}

// For 0x102030 and 0x102838 the channels differ by 0, 8 and 8, so the result is 8.
int colorDistance(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 24; shift += 8)
        worst =
            std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return worst;
}

double differingShare(cairo_surface_t* a, cairo_surface_t* b, int tolerance) {
    const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    // Empty images count as fully different too, which also keeps the division below from dividing
    // by zero.
    if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b) || w * h == 0) return 1.0;
    long differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (colorDistance(pixel(a, x, y), pixel(b, x, y)) > tolerance) ++differing;
    return static_cast<double>(differing) / (static_cast<double>(w) * h);
}

bool waitFor(const std::function<bool()>& done, const std::function<void()>& step, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        // Tested before the deadline, so the condition is checked at least once, and once more
        // after the last step.
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        if (step) step();
        ::poll(nullptr, 0, 2);
    }
}

}  // namespace view_tests
