/*
 * Shows a modal pop-up list in a nested event loop and answers with one row index, or -1. The call
 * builds a Popup on the stack; run places, creates, paints, maps and grabs for the window, then
 * loop feeds it events until finish sets the result. Painting goes into a BackBuffer, so an expose
 * is answered by copying the last frame. The order in run matters: the server refuses a grab on a
 * window that isn't viewable yet. Meanwhile the hooks keep the owner alive, and the destructor
 * gives back the grabs and the window.
 */
#include "ui/x11/X11PopupMenu.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <pango/pangocairo.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "ui/x11/X11Surface.h"

namespace zam::ui {

// Sizes are rounded to whole pixels one by one, halves away from zero: a factor of 1.5 gives rows
// of 33, padding of 8 (from 7.5) and a font of 20 (from 19.5).
int PopupMetrics::itemHeight() const { return static_cast<int>(std::lround(22.0 * factor)); }
int PopupMetrics::padding() const { return static_cast<int>(std::lround(5.0 * factor)); }
int PopupMetrics::fontPixels() const { return static_cast<int>(std::lround(13.0 * factor)); }

namespace {

using Clock = std::chrono::steady_clock;
// Waiting for the window to show and waiting for the grabs each start this limit anew, so opening
// can block for about two seconds, during which no hook runs.
constexpr auto kGrabDeadline = std::chrono::milliseconds(1000);
// Pixels on either axis that the pointer may stray before it counts as a drag: 4 is still a click,
// 5 is a drag.
constexpr int kDragSlop = 4;

// One opening of the menu. done_ is never reset, so an object serves a single run.
class Popup {
  public:
    // A factor that is zero, negative or NaN fails the comparison and becomes 1.0. The highlight
    // starts on the checked item, so Return straight after opening picks it again.
    Popup(Display* display, Window owner, const std::vector<std::string>& items, int selected, double factor,
          const PopupHooks& hooks)
        : display_(display),
          owner_(owner),
          items_(items),
          selected_(selected),
          highlight_(selected),
          metrics_{factor > 0.0 ? factor : 1.0},
          hooks_(hooks) {}
    ~Popup();
    int run(CGRect rect);

  private:
    int textWidth() const;
    void place(CGRect rect);
    bool waitUntilViewable();
    void grab();
    void loop();
    void handle(XEvent& event);
    void key(XKeyEvent& event);
    void finish(int result) {
        result_ = result;
        done_ = true;
    }
    int itemAt(int x, int y) const;
    void draw();
    PangoFontDescription* font() const;

    Display* display_;
    Window owner_;
    // Items and hooks are held by reference; the caller's objects must outlive the popup.
    const std::vector<std::string>& items_;
    int selected_, highlight_;
    PopupMetrics metrics_;
    const PopupHooks& hooks_;
    Window window_ = 0;
    BackBuffer* buffer_ = nullptr;
    int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    int originX_ = 0, originY_ = 0;  // pointer at opening, root coordinates
    // moved_ stays set once a drag is seen, while pressedInside_ follows the latest press.
    // Together they tell the release of the opening click from a deliberate choice.
    bool pressedInside_ = false, moved_ = false, done_ = false;
    bool pointerGrabbed_ = false, keyboardGrabbed_ = false;
    int result_ = -1;
};

// The buffer goes before the window because its cairo surface draws on that window. The flush
// sends the ungrabs out now; otherwise the pointer could stay captured until the connection's next
// request.
Popup::~Popup() {
    if (pointerGrabbed_) XUngrabPointer(display_, CurrentTime);
    if (keyboardGrabbed_) XUngrabKeyboard(display_, CurrentTime);
    delete buffer_;
    if (window_) XDestroyWindow(display_, window_);
    XFlush(display_);
}

// The caller frees the description. An absolute size is in device units, so the text keeps its
// pixel height whatever resolution Pango assumes.
PangoFontDescription* Popup::font() const {
    PangoFontDescription* description = pango_font_description_from_string("Sans");
    pango_font_description_set_absolute_size(description, metrics_.fontPixels() * PANGO_SCALE);
    return description;
}

int Popup::textWidth() const {
    // The one-pixel surface is never painted on; it exists to give Pango a context to measure
    // with.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* description = font();
    pango_layout_set_font_description(layout, description);
    int widest = 0;
    for (const std::string& item : items_) {
        int w = 0, h = 0;
        pango_layout_set_text(layout, item.c_str(), -1);
        pango_layout_get_pixel_size(layout, &w, &h);
        widest = std::max(widest, w);
    }
    pango_font_description_free(description);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    return widest;
}

void Popup::place(CGRect rect) {
    const int item = metrics_.itemHeight(), pad = metrics_.padding();
    const int screen = DefaultScreen(display_);
    const int screenW = DisplayWidth(display_, screen), screenH = DisplayHeight(display_, screen);
    // The extra three row heights leave room for the check mark and margins: at factor 1, a widest
    // text of 80 needs 80 + 66 = 146 pixels, even over a box 100 wide.
    width_ = std::max(static_cast<int>(std::lround(rect.width)), textWidth() + 3 * item);
    // An empty list still gets the height of one row, 32 pixels at factor 1.
    height_ = std::max(1, static_cast<int>(items_.size())) * item + 2 * pad;
    int rx = 0, ry = 0;
    Window child = 0;
    // The menu is a child of the root window, so the owner's coordinates are translated to the
    // root's.
    XTranslateCoordinates(display_, owner_, RootWindow(display_, screen), static_cast<int>(std::lround(rect.x)),
                          static_cast<int>(std::lround(rect.y)), &rx, &ry, &child);
    // A pop-up list opens with its current item over the box that opened it.
    const int row = selected_ >= 0 ? selected_ : 0;
    x_ = rx;
    // Puts the middle of the row on the middle of the box. With factor 1, row 2, a box 20 high and
    // ry 300: 300 + 10 - (5 + 44 + 11) = 250, so the row starts at 299 and its middle is 310.
    y_ = ry + static_cast<int>(std::lround(rect.height / 2.0)) - (pad + row * item + item / 2);
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires; a menu
    // larger than the screen starts at 0.
    x_ = std::clamp(x_, 0, std::max(0, screenW - width_));
    y_ = std::clamp(y_, 0, std::max(0, screenH - height_));
}

// Asks the server for the map state instead of taking MapNotify from the queue, so events that
// arrive meanwhile stay there for loop. The query's round trip also sends out the pending map
// request.
bool Popup::waitUntilViewable() {
    const auto deadline = Clock::now() + kGrabDeadline;
    for (;;) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display_, window_, &attributes) && attributes.map_state == IsViewable) return true;
        if (Clock::now() >= deadline) return false;
        pollfd fd{ConnectionNumber(display_), POLLIN, 0};
        ::poll(&fd, 1, 5);
    }
}

void Popup::grab() {
    const auto deadline = Clock::now() + kGrabDeadline;
    // Another client's grab (a host's menu, a window manager) may still be ending.
    while (!pointerGrabbed_ || !keyboardGrabbed_) {
        // With owner_events False, pointer events arrive relative to this window even when the
        // pointer is outside it; handle and itemAt rely on that to recognise clicks elsewhere.
        if (!pointerGrabbed_)
            pointerGrabbed_ =
                XGrabPointer(display_, window_, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                             GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
        // A grab already held isn't requested again; just the missing one is retried, about every
        // 5 ms.
        if (!keyboardGrabbed_)
            keyboardGrabbed_ =
                XGrabKeyboard(display_, window_, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
        if ((pointerGrabbed_ && keyboardGrabbed_) || Clock::now() >= deadline) return;
        pollfd fd{ConnectionNumber(display_), POLLIN, 0};
        ::poll(&fd, 1, 5);
    }
}

int Popup::run(CGRect rect) {
    place(rect);
    const int screen = DefaultScreen(display_);
    XSetWindowAttributes attributes{};
    // Keeps the window manager from placing, framing or focusing the menu.
    attributes.override_redirect = True;
    attributes.save_under = True;
    attributes.background_pixmap = None;
    attributes.event_mask =
        ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask | StructureNotifyMask;
    window_ =
        XCreateWindow(display_, RootWindow(display_, screen), x_, y_, static_cast<unsigned>(width_),
                      static_cast<unsigned>(height_), 0, CopyFromParent, InputOutput, DefaultVisual(display_, screen),
                      CWOverrideRedirect | CWSaveUnder | CWBackPixmap | CWEventMask, &attributes);
    XStoreName(display_, window_, "menu");
    const Atom type = XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False);
    const Atom popup = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_POPUP_MENU", False);
    XChangeProperty(display_, window_, type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&popup), 1);
    buffer_ = new BackBuffer(display_, window_, DefaultVisual(display_, screen));
    // Painted before mapping, so a finished frame is ready when the first Expose arrives.
    draw();
    XMapRaised(display_, window_);
    if (!waitUntilViewable()) return -1;
    grab();
    // Without the pointer a click outside could not close the menu, so it gives up. A missing
    // keyboard grab is tolerated, since the mouse can still pick.
    if (!pointerGrabbed_) return -1;
    Window root = 0, child = 0;
    int wx = 0, wy = 0;
    unsigned mask = 0;
    // The starting point for the drag test, in root coordinates like the x_root and y_root it is
    // compared with.
    XQueryPointer(display_, window_, &root, &child, &originX_, &originY_, &wx, &wy, &mask);
    loop();
    return result_;
}

void Popup::loop() {
    while (!done_) {
        while (!done_ && XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            // The type is tested first because a GenericEvent has no window field to compare.
            if (event.type != GenericEvent && event.xany.window == window_)
                handle(event);
            else if (hooks_.forward)
                hooks_.forward(event);
        }
        if (done_) break;
        // A negative answer from the step ends the menu; without a step hook the loop wakes at
        // least every 33 ms.
        const int wait = hooks_.step ? hooks_.step() : 33;
        // The owner went away (its window destroyed or closed).
        if (wait < 0) {
            finish(-1);
            break;
        }
        // The step may have made requests that pulled events into Xlib's queue, where poll on the
        // socket would not notice them.
        if (XPending(display_)) continue;
        pollfd fd{ConnectionNumber(display_), POLLIN, 0};
        ::poll(&fd, 1, wait);
    }
}

int Popup::itemAt(int x, int y) const {
    if (x < 0 || x >= width_) return -1;
    // At factor 1, y = 50 gives (50 - 5) / 22 = row 2. Division truncates toward zero, so y = 0
    // would also give row 0; the padding test below rejects it.
    const int row = (y - metrics_.padding()) / metrics_.itemHeight();
    if (y < metrics_.padding() || row >= static_cast<int>(items_.size())) return -1;
    return row;
}

void Popup::handle(XEvent& event) {
    switch (event.type) {
    case Expose:
        // Exposes come in series; the whole frame is copied once, at the last.
        if (event.xexpose.count == 0) buffer_->present(0, 0, width_, height_);
        break;
    case MotionNotify: {
        if (std::abs(event.xmotion.x_root - originX_) > kDragSlop ||
            std::abs(event.xmotion.y_root - originY_) > kDragSlop)
            moved_ = true;
        const int under = itemAt(event.xmotion.x, event.xmotion.y);
        // Until a drag has begun, leaving the items keeps the highlight, so the current item stays
        // lit when the menu opens beside the pointer.
        if (under != highlight_ && (under >= 0 || moved_)) {
            highlight_ = under;
            draw();
        }
        break;
    }
    case ButtonPress: {
        const bool inside =
            event.xbutton.x >= 0 && event.xbutton.y >= 0 && event.xbutton.x < width_ && event.xbutton.y < height_;
        // A click outside dismisses the menu and goes nowhere else.
        if (!inside) finish(-1);
        pressedInside_ = inside;
        break;
    }
    case ButtonRelease: {
        // A release on the padding after a press inside leaves the menu open.
        const int under = itemAt(event.xbutton.x, event.xbutton.y);
        // The release of the press that opened the menu picks only after a drag onto an item.
        if (under >= 0 && (pressedInside_ || moved_))
            finish(under);
        else if (moved_ && under < 0 && !pressedInside_)
            finish(-1);
        break;
    }
    case KeyPress: key(event.xkey); break;
    default: break;
    }
}

void Popup::key(XKeyEvent& event) {
    // Index 0 is the key's unshifted symbol, so Shift or Caps Lock makes no difference.
    const KeySym sym = XLookupKeysym(&event, 0);
    const int last = static_cast<int>(items_.size()) - 1;
    switch (sym) {
    case XK_Escape: finish(-1); break;
    case XK_Return:
    case XK_KP_Enter:
    // With nothing highlighted this passes on -1, the same result as Escape.
    case XK_space: finish(highlight_); break;
    case XK_Up:
    case XK_KP_Up:
        // With no highlight, Up starts at the last item and Down at the first; at either end the
        // highlight stops instead of wrapping.
        if (last >= 0) highlight_ = highlight_ < 0 ? last : std::max(0, highlight_ - 1);
        draw();
        break;
    case XK_Down:
    case XK_KP_Down:
        if (last >= 0) highlight_ = highlight_ < 0 ? 0 : std::min(last, highlight_ + 1);
        draw();
        break;
    default: break;
    }
}

void Popup::draw() {
    const int item = metrics_.itemHeight(), pad = metrics_.padding();
    const double f = metrics_.factor;
    cairo_t* cr = buffer_->begin(width_, height_);
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
    cairo_paint(cr);
    // The half-pixel offset centres the one-pixel line on whole pixels, which keeps the border
    // sharp.
    cairo_rectangle(cr, 0.5, 0.5, width_ - 1.0, height_ - 1.0);
    cairo_set_source_rgb(cr, 0.48, 0.48, 0.48);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);

    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* description = font();
    pango_layout_set_font_description(layout, description);
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        const double top = pad + i * item;
        const bool lit = i == highlight_;
        if (lit) {
            cairo_rectangle(cr, 1.0, top, width_ - 2.0, item);
            cairo_set_source_rgb(cr, 0.18, 0.43, 0.84);
            cairo_fill(cr);
        }
        const double ink = lit ? 1.0 : 0.1;
        cairo_set_source_rgb(cr, ink, ink, ink);
        if (i == selected_) {
            // The current item's check mark.
            cairo_move_to(cr, 7.0 * f, top + item * 0.52);
            cairo_line_to(cr, 10.5 * f, top + item * 0.72);
            cairo_line_to(cr, 16.0 * f, top + item * 0.3);
            cairo_set_line_width(cr, 1.8 * f);
            cairo_stroke(cr);
        }
        int w = 0, h = 0;
        pango_layout_set_text(layout, items_[static_cast<std::size_t>(i)].c_str(), -1);
        pango_layout_get_pixel_size(layout, &w, &h);
        cairo_move_to(cr, 22.0 * f, top + (item - h) / 2.0);
        pango_cairo_show_layout(cr, layout);
    }
    pango_font_description_free(description);
    g_object_unref(layout);
    cairo_destroy(cr);
    // Must come before present, which copies nothing until the frame is marked done.
    buffer_->frameDone();
    buffer_->present(0, 0, width_, height_);
    XFlush(display_);
}

}  // namespace

int runPopupMenu(Display* display, Window owner, const std::vector<std::string>& items, int selected, CGRect rect,
                 double factor, const PopupHooks& hooks) {
    // The destructor runs before the caller gets the index, so the grabs are already given up by
    // then.
    Popup popup(display, owner, items, selected, factor, hooks);
    return popup.run(rect);
}

}  // namespace zam::ui
