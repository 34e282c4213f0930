/*
 * Keeps the last frame in an image and copies parts of it to the window. A painter calls begin,
 * draws, destroys the context, then calls frameDone and present in that order.
 */
#include "ui/x11/X11Surface.h"

#include <cairo-xlib.h>

namespace zam::ui {

BackBuffer::BackBuffer(Display* display, Window window, Visual* visual)
    : display_(display), window_(window), visual_(visual) {}

BackBuffer::~BackBuffer() {
    if (target_) cairo_surface_destroy(target_);
    if (image_) cairo_surface_destroy(image_);
}

cairo_t* BackBuffer::begin(int width, int height) {
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    if (!image_ || width != width_ || height != height_) {
        if (image_) cairo_surface_destroy(image_);
        // Opaque: the panel paints every pixel, and RGB24 copies to the window without blending.
        image_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        // The window surface takes the image's size rather than the window's, so copies are
        // clipped to the frame.
        if (target_)
            cairo_xlib_surface_set_size(target_, width, height);
        else
            target_ = cairo_xlib_surface_create(display_, window_, visual_, width, height);
        width_ = width;
        height_ = height;
        // The new image holds no frame yet, so present does nothing until frameDone.
        framed_ = false;
    }
    return cairo_create(image_);
}

void BackBuffer::present(int x, int y, int width, int height) {
    if (!hasFrame()) return;
    cairo_t* cr = cairo_create(target_);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_rectangle(cr, x, y, width, height);
    cairo_set_source_surface(cr, image_, 0.0, 0.0);
    cairo_fill(cr);
    cairo_destroy(cr);
    // Hands cairo's pending drawing to Xlib; flushing the connection is left to the caller.
    cairo_surface_flush(target_);
}

}  // namespace zam::ui
