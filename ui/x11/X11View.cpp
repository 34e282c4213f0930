#include "ui/x11/X11View.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <poll.h>

#include <algorithm>

#include "platform/MainQueue.h"
#include "ui/drawing/Context.h"
#include "ui/x11/X11Backing.h"
#include "ui/update/UpdateCheck.h"
#include "ui/x11/X11Errors.h"
#include "ui/x11/X11Surface.h"
#include "ui/controller/ViewSize.h"

namespace zam::ui {

std::shared_ptr<X11View> X11View::create(std::unique_ptr<PanelController> controller, X11ViewOptions options) {
    // The first editor window of a process fetches the version manifest; headless panels
    // (snapshots, galleries) never do.
    update::check();
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    watchErrorsOn(display);
    X11RequestScope requests(display);
    std::shared_ptr<X11View> view(new X11View(std::move(controller), std::move(options), display));
    PanelController& pc = *view->pc_;
    // Every control shows the unit's value before the first frame.
    pc.poll();
    pc.view = view;
    const std::weak_ptr<X11View> weak = view;
    pc.onResize = [weak] {
        if (const auto shown = weak.lock()) shown->followController();
    };
    view->open();
    return view;
}

X11View::X11View(std::unique_ptr<PanelController> controller, X11ViewOptions options, Display* display)
    : pc_(std::move(controller)), options_(std::move(options)), display_(display) {
    // The first size is already the screen's, so a host never sees the window change at once.
    pc_->backing = backingScale(display_, hostBacking_);
    viewSize(*pc_, width_, height_);
    windowWidth_ = width_;
    windowHeight_ = height_;
}

X11View::~X11View() {
    timerRunning_ = false;
    if (pc_ && pc_->onClose) pc_->onClose();
    pc_.reset();
    {
        X11RequestScope requests(display_);
        // Cairo's surfaces go before their connection, lost or not.
        buffer_.reset();
        if (!connectionLost(display_)) {
            if (beyondFrame_) XFreeGC(display_, beyondFrame_);
            if (window_ && !destroyed_) XDestroyWindow(display_, window_);
        }
    }
    {
        // Closing runs cairo's clean-up requests and a last round trip.
        X11RequestScope closing(display_, X11RequestScope::Ending::ConnectionClosed);
        XCloseDisplay(display_);
    }
    stopWatchingErrorsOn(display_);
}

void X11View::open() {
    const int screen = DefaultScreen(display_);
    visual_ = DefaultVisual(display_, screen);
    const Window parent = options_.parent ? options_.parent : RootWindow(display_, screen);
    XSetWindowAttributes attributes{};
    // No background: the back buffer covers every pixel, so the server never flashes a fill.
    attributes.background_pixmap = None;
    attributes.bit_gravity = NorthWestGravity;
    attributes.event_mask = ExposureMask | StructureNotifyMask;
    window_ =
        XCreateWindow(display_, parent, 0, 0, static_cast<unsigned>(width_), static_cast<unsigned>(height_), 0,
                      CopyFromParent, InputOutput, visual_, CWBackPixmap | CWBitGravity | CWEventMask, &attributes);
    buffer_ = std::make_unique<BackBuffer>(display_, window_, visual_);
    beyondFrame_ = XCreateGC(display_, window_, 0, nullptr);
    XSetForeground(display_, beyondFrame_, BlackPixel(display_, screen));
    selectInput();
    // The desktop rewrites the root's resources when the screen's DPI changes.
    root_ = RootWindow(display_, 0);
    resourceManager_ = XInternAtom(display_, "RESOURCE_MANAGER", False);
    XSelectInput(display_, root_, PropertyChangeMask);

    if (!options_.parent) {
        const std::string title = options_.title.empty() ? pc_->id : options_.title;
        XStoreName(display_, window_, title.c_str());
        const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
        XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
        XClassHint hint{const_cast<char*>(pc_->id.c_str()), const_cast<char*>("Velmora")};
        XSetClassHint(display_, window_, &hint);
        wmProtocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
        wmDelete_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(display_, window_, &wmDelete_, 1);
        // Only the panel's grip resizes the window.
        setFixedSize(width_, height_);
    }
    XMapWindow(display_, window_);
    XFlush(display_);
}

void X11View::selectInput() {
    int event = 0, error = 0, major = 2, minor = 1;
    if (XQueryExtension(display_, "XInputExtension", &xiOpcode_, &event, &error) &&
        XIQueryVersion(display_, &major, &minor) == Success && (major > 2 || (major == 2 && minor >= 1))) {
        // XI2 pointer events carry smooth-scroll valuators and mark emulated wheel buttons.
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_ButtonPress);
        XISetMask(bits, XI_ButtonRelease);
        XISetMask(bits, XI_Motion);
        XISetMask(bits, XI_Enter);
        XISetMask(bits, XI_DeviceChanged);
        XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
        XISelectEvents(display_, window_, &mask, 1);
        smooth_.query(display_);
        return;
    }
    xiOpcode_ = -1;
    XSelectInput(display_, window_,
                 ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask | ButtonMotionMask);
}

void X11View::setFixedSize(int width, int height) {
    XSizeHints* hints = XAllocSizeHints();
    if (!hints) return;
    hints->flags = PMinSize | PMaxSize | PSize;
    hints->min_width = hints->max_width = hints->width = width;
    hints->min_height = hints->max_height = hints->height = height;
    XSetWMNormalHints(display_, window_, hints);
    XFree(hints);
}

void X11View::setHostBacking(double scale) {
    hostBacking_ = scale;
    X11RequestScope requests(display_);
    if (!connectionLost(display_)) followBacking();
}

void X11View::followBacking() {
    const double backing = backingScale(display_, hostBacking_);
    if (backing == pc_->backing) return;
    pc_->backing = backing;
    // The static layer follows by itself: it is cached for one backing.
    followController();
}

void X11View::followController() {
    int width = 0, height = 0;
    viewSize(*pc_, width, height);
    dirty_ = true;
    if (width == width_ && height == height_) return;
    width_ = windowWidth_ = width;
    height_ = windowHeight_ = height;
    if (!options_.parent) setFixedSize(width, height);
    XResizeWindow(display_, window_, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (options_.resizeHook) options_.resizeHook(width, height);
}

int X11View::connectionFd() const { return ConnectionNumber(display_); }

void X11View::pump() {
    while (!destroyed_ && XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        handle(event);
    }
}

void X11View::handle(XEvent& event) {
    if (event.type == GenericEvent) {
        handleDeviceEvent(event);
        return;
    }
    if (event.type == PropertyNotify && event.xproperty.window == root_) {
        if (event.xproperty.atom == resourceManager_) followBacking();
        return;
    }
    if (event.xany.window != window_) return;
    switch (event.type) {
    case Expose:
        if (dirty_ || !buffer_->hasFrame()) {
            dirty_ = true;
        } else {
            buffer_->present(event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height);
            fillBeyondFrame(event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height);
        }
        break;
    case ConfigureNotify:
        if (event.xconfigure.width != windowWidth_ || event.xconfigure.height != windowHeight_) {
            windowWidth_ = event.xconfigure.width;
            windowHeight_ = event.xconfigure.height;
            dirty_ = true;
        }
        break;
    case MapNotify: mapped(); break;
    case UnmapNotify: unmapped(); break;
    case DestroyNotify:
        // The host destroyed its window and ours with it.
        unmapped();
        destroyed_ = closed_ = true;
        break;
    case ClientMessage:
        if (event.xclient.message_type == wmProtocols_ && static_cast<Atom>(event.xclient.data.l[0]) == wmDelete_)
            closed_ = true;
        break;
    case ButtonPress:
        press(static_cast<int>(event.xbutton.button), toView(event.xbutton.x, event.xbutton.y), event.xbutton.time,
              event.xbutton.state);
        break;
    case ButtonRelease: release(static_cast<int>(event.xbutton.button)); break;
    case MotionNotify: motion(toView(event.xmotion.x, event.xmotion.y), event.xmotion.state); break;
    default: break;
    }
}

void X11View::mapped() {
    if (isMapped_) return;
    isMapped_ = true;
    followBacking();
    // A fresh timer for every appearance, as a view moved into a window gets.
    timerRunning_ = true;
    nextTick_ = Clock::now() + kPollInterval;
    dirty_ = true;
}

void X11View::unmapped() {
    if (!isMapped_) return;
    isMapped_ = false;
    timerRunning_ = false;
    if (pc_->onClose) pc_->onClose();
}

void X11View::serviceTimer() {
    if (!timerRunning_) return;
    const Clock::time_point now = Clock::now();
    if (now < nextTick_) return;
    nextTick_ += kPollInterval;
    // After a stall, skip the missed ticks rather than polling in a burst.
    if (nextTick_ <= now) nextTick_ = now + kPollInterval;
    if (pc_->poll()) dirty_ = true;
}

void X11View::paint() {
    // The frame is the panel's size at most. A host or window manager may make the window far
    // larger (tens of thousands of pixels a side), and a frame that size would take gigabytes
    // and seconds to draw only black beyond the panel, which the server fills instead.
    int panelWidth = 0, panelHeight = 0;
    viewSize(*pc_, panelWidth, panelHeight);
    const int width = std::min(windowWidth_, panelWidth), height = std::min(windowHeight_, panelHeight);
    cairo_t* cr = buffer_->begin(width, height);
    cairo_set_source_rgb(cr, 0.0, 0.0, 0.0);
    cairo_paint(cr);
    {
        ContextScope current(cr);
        pc_->drawFrame();
    }
    cairo_destroy(cr);
    buffer_->frameDone();
    buffer_->present(0, 0, width, height);
    fillBeyondFrame(0, 0, windowWidth_, windowHeight_);
    ++drawCount_;
    dirty_ = false;
}

void X11View::fillBeyondFrame(int x, int y, int width, int height) {
    const long frameWidth = buffer_->width(), frameHeight = buffer_->height();
    const long right = long{x} + width, bottom = long{y} + height;
    XRectangle parts[2];
    int count = 0;
    // Protocol rectangles start at 16-bit signed positions and span 16-bit unsigned sizes.
    const auto add = [&](long left, long top, long toRight, long toBottom) {
        left = std::clamp(left, 0L, 32767L);
        top = std::clamp(top, 0L, 32767L);
        toRight = std::min(toRight, left + 65535L);
        toBottom = std::min(toBottom, top + 65535L);
        if (toRight <= left || toBottom <= top) return;
        parts[count++] = {static_cast<short>(left), static_cast<short>(top),
                          static_cast<unsigned short>(toRight - left), static_cast<unsigned short>(toBottom - top)};
    };
    add(std::max<long>(x, frameWidth), y, right, bottom);                         // right of the frame
    add(x, std::max<long>(y, frameHeight), std::min(right, frameWidth), bottom);  // below it
    if (count > 0) XFillRectangles(display_, window_, beyondFrame_, parts, count);
}

int X11View::frameWidth() const { return buffer_ ? buffer_->width() : 0; }
int X11View::frameHeight() const { return buffer_ ? buffer_->height() : 0; }

int X11View::millisecondsToTick() const {
    if (!timerRunning_) return 1000;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(nextTick_ - Clock::now()).count();
    // Rounded up, so a wake-up never comes just before the tick is due.
    return static_cast<int>(std::clamp<long long>(left + 1, 0, 1000));
}

int X11View::idle() {
    if (closed_) return -1;
    if (connectionLost(display_)) {
        // The server has dropped us: nothing more can be shown, so the editor is closed.
        closed_ = destroyed_ = true;
        return -1;
    }
    {
        X11RequestScope requests(display_);
        pump();
        zam_main_queue_drain();
        serviceTimer();
        if (dirty_ && isMapped_ && !destroyed_) paint();
    }
    if (closed_ || connectionLost(display_)) return -1;
    // Events the scope's round trip brought in are queued already; the socket holds no more.
    return XEventsQueued(display_, QueuedAlready) > 0 ? 0 : millisecondsToTick();
}

void X11View::run() {
    for (;;) {
        const int wait = idle();
        if (wait < 0) return;
        if (wait == 0) continue;
        pollfd fds[2] = {{connectionFd(), POLLIN, 0}, {zam_main_queue_fd(), POLLIN, 0}};
        ::poll(fds, fds[1].fd >= 0 ? 2 : 1, wait);
    }
}

// The menu's nested loop keeps the panel alive: timer, main-thread work and repaints.
int X11View::modalStep() {
    if (closed_ || destroyed_ || connectionLost(display_)) return -1;
    zam_main_queue_drain();
    serviceTimer();
    if (dirty_ && isMapped_ && !destroyed_) paint();
    XFlush(display_);
    return millisecondsToTick();
}

}  // namespace zam::ui
