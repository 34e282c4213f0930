#include "wrapper/Container.h"

#include <X11/Xlib.h>

#include <stdexcept>

namespace wrapper {

Container::Container(unsigned long hostWindow) : display_(XOpenDisplay(nullptr)) {
    if (!display_) throw std::runtime_error("cannot open the X display");
    const int screen = DefaultScreen(display_);
    Visual* visual = DefaultVisual(display_, screen);
    colormap_ = XCreateColormap(display_, RootWindow(display_, screen), visual, AllocNone);
    XSetWindowAttributes a{};
    a.colormap = colormap_;
    a.border_pixel = 0;
    a.background_pixmap = None;
    const Window parent = hostWindow ? hostWindow : RootWindow(display_, screen);
    window_ = XCreateWindow(display_, parent, 0, 0, 1, 1, 0, DefaultDepth(display_, screen), InputOutput, visual,
                            CWColormap | CWBorderPixel | CWBackPixmap, &a);
    if (hostWindow) XMapWindow(display_, window_);
    XSync(display_, False);
}

namespace {

int ignoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

Container::~Container() {
    // The host may have destroyed its window, and ours with it, already.
    const auto previous = XSetErrorHandler(&ignoreError);
    XDestroyWindow(display_, window_);
    XFreeColormap(display_, colormap_);
    XSync(display_, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display_);
}

void Container::resize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    XResizeWindow(display_, window_, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display_, False);
}

}  // namespace wrapper

namespace wrapper {

void Container::attach(unsigned long hostWindow) {
    XReparentWindow(display_, window_, hostWindow, 0, 0);
    XMapWindow(display_, window_);
    XSync(display_, False);
}

}  // namespace wrapper
