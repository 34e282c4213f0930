#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "ui/controller/PanelController.h"
#include "ui/controller/PanelView.h"
#include "ui/x11/X11Clicks.h"
#include "ui/x11/X11Scroll.h"

namespace zam::ui {

class BackBuffer;

struct X11ViewOptions {
    // The host's window to embed into; 0 makes a top-level window.
    unsigned long parent = 0;
    // Title of a top-level window.
    std::string title;
    // Tells an embedding host the new size (device pixels) whenever the panel or the screen's
    // backing changes it.
    std::function<void(int width, int height)> resizeHook;
};

// The panel in an X11 window of points × scale × backing device pixels: draws the controller
// double-buffered at the screen's resolution (never larger than that, whatever size the window
// is given from outside), feeds it pointer and wheel input in view
// coordinates, follows the desktop's DPI, polls it 30 times a second while mapped and repaints
// only when something changed. It runs on the thread that created it, either in its own loop
// (run) or one step at a time from a host's loop (idle); it starts no threads.
class X11View final : public PanelView, public std::enable_shared_from_this<X11View> {
  public:
    static constexpr std::chrono::microseconds kPollInterval{33333};

    // Opens a display connection and maps the window. Null (and the controller destroyed)
    // when no display can be opened.
    static std::shared_ptr<X11View> create(std::unique_ptr<PanelController> controller, X11ViewOptions options);
    ~X11View() override;
    X11View(const X11View&) = delete;
    X11View& operator=(const X11View&) = delete;

    PanelController& controller() { return *pc_; }
    Display* display() const { return display_; }
    Window window() const { return window_; }
    int connectionFd() const;
    // The editor's size in device pixels: its panel's, which its window has unless something
    // else (a host, a window manager) sized the window otherwise.
    int width() const { return width_; }
    int height() const { return height_; }
    // The window's size in device pixels, as the server last reported it.
    int windowWidth() const { return windowWidth_; }
    int windowHeight() const { return windowHeight_; }
    // Frames painted so far (expose answered from the last frame does not count).
    long drawCount() const { return drawCount_; }
    // Device pixels of the last frame: the panel's size, or less where the window is smaller.
    int frameWidth() const;
    int frameHeight() const;
    bool closed() const { return closed_; }

    // One step for a host's loop: handles pending events and main-thread work, fires the poll
    // timer when due and paints if needed. Returns the milliseconds until it wants the next
    // step (wake earlier when connectionFd() or the main queue's descriptor polls readable),
    // or -1 once the window has been closed.
    int idle();
    // Runs the view's own loop until the window is closed.
    void run();
    // Ends the loop as the window manager's close button does.
    void close() { closed_ = true; }
    // The scale factor the host uses for the screen the window is on (0.5 to 4; 0 or anything
    // else: the desktop's Xft.dpi again). The view resizes and tells its resize hook.
    void setHostBacking(double scale);

    int popUpMenu(const std::vector<std::string>& items, int selected, CGRect viewRect) override;
    void setNeedsDisplay() override { dirty_ = true; }

  private:
    using Clock = std::chrono::steady_clock;

    X11View(std::unique_ptr<PanelController> controller, X11ViewOptions options, Display* display);
    void open();
    void selectInput();
    void setFixedSize(int width, int height);
    void followController();
    void followBacking();
    CGPoint toView(double deviceX, double deviceY) const { return {deviceX / pc_->backing, deviceY / pc_->backing}; }

    void pump();
    void handle(XEvent& event);
    void handleDeviceEvent(XEvent& event);
    void mapped();
    void unmapped();
    void serviceTimer();
    void paint();
    void fillBeyondFrame(int x, int y, int width, int height);
    int millisecondsToTick() const;
    int modalStep();

    void press(int button, CGPoint p, unsigned long time, unsigned modifiers);
    void release(int button);
    void motion(CGPoint p, unsigned modifiers);
    void wheel(CGPoint p, double delta, unsigned modifiers);

    std::unique_ptr<PanelController> pc_;
    X11ViewOptions options_;
    Display* display_ = nullptr;
    Window window_ = 0;
    Visual* visual_ = nullptr;
    GC beyondFrame_ = nullptr;  // black, for window area outside the panel
    std::unique_ptr<BackBuffer> buffer_;
    Atom wmProtocols_ = 0, wmDelete_ = 0;
    Window root_ = 0;
    Atom resourceManager_ = 0;
    int xiOpcode_ = -1;  // XInput2 major opcode, -1 without smooth scrolling
    SmoothScroll smooth_;
    ClickCounter clicks_;
    int width_ = 0, height_ = 0;
    int windowWidth_ = 0, windowHeight_ = 0;
    double hostBacking_ = 0.0;
    bool leftDown_ = false, rightDown_ = false;
    bool isMapped_ = false, closed_ = false, destroyed_ = false;
    bool dirty_ = true;
    bool timerRunning_ = false;
    Clock::time_point nextTick_{};
    long drawCount_ = 0;
};

}  // namespace zam::ui
