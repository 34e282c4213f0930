/*
 * Keeps one X window on a connection of its own, from creation to close(). The constructor opens
 * the connection, has its errors watched and creates the window; resize() and attach() act on that
 * window, and the destructor ends it. Window requests run inside an X11RequestScope, and those
 * after construction are skipped once the connection is lost.
 */
#include "wrapper/Container.h"

#include <X11/Xlib.h>

#include <stdexcept>

#include "ui/x11/X11Errors.h"

namespace velmora::wrapper {

using zam::ui::connectionLost;
using zam::ui::X11RequestScope;

Container::Container(unsigned long hostWindow) : display_(XOpenDisplay(nullptr)) {
    if (!display_) throw std::runtime_error("cannot open the X display");
    // Errors of these requests (the host's window gone already) are ours, not the host's.
    zam::ui::watchErrorsOn(display_);
    {
        X11RequestScope requests(display_);
        const int screen = DefaultScreen(display_);
        Visual* visual = DefaultVisual(display_, screen);
        colormap_ = XCreateColormap(display_, RootWindow(display_, screen), visual, AllocNone);
        XSetWindowAttributes a{};
        a.colormap = colormap_;
        // Without a border pixel the window would copy its parent's border, which X refuses when
        // the depths differ.
        a.border_pixel = 0;
        a.background_pixmap = None;
        const Window parent = hostWindow ? hostWindow : RootWindow(display_, screen);
        // X does not allow a zero size, so the window starts at 1 by 1 until resize().
        window_ = XCreateWindow(display_, parent, 0, 0, 1, 1, 0, DefaultDepth(display_, screen), InputOutput, visual,
                                CWColormap | CWBorderPixel | CWBackPixmap, &a);
        if (hostWindow) XMapWindow(display_, window_);
    }
    // Xlib returns IDs even for requests the server refuses, so failure shows only here. A
    // constructor that throws runs no destructor, hence the explicit close().
    if (zam::ui::watchedErrorCount(display_) > 0 || connectionLost(display_)) {
        close();
        throw std::runtime_error("cannot open a window inside the host's window");
    }
}

Container::~Container() { close(); }

void Container::close() {
    {
        // The host may have destroyed its window, and ours with it, already.
        X11RequestScope requests(display_);
        if (!connectionLost(display_)) {
            XDestroyWindow(display_, window_);
            XFreeColormap(display_, colormap_);
        }
    }
    {
        X11RequestScope closing(display_, X11RequestScope::Ending::ConnectionClosed);
        XCloseDisplay(display_);
    }
    zam::ui::stopWatchingErrorsOn(display_);
}

void Container::resize(int width, int height) {
    // X rejects a zero size, and a negative one would turn into a huge unsigned number.
    if (width <= 0 || height <= 0 || connectionLost(display_)) return;
    X11RequestScope requests(display_);
    XResizeWindow(display_, window_, static_cast<unsigned>(width), static_cast<unsigned>(height));
}

void Container::attach(unsigned long hostWindow) {
    if (connectionLost(display_)) return;
    X11RequestScope requests(display_);
    XReparentWindow(display_, window_, hostWindow, 0, 0);
    XMapWindow(display_, window_);
}

}  // namespace velmora::wrapper
