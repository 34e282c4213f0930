/*
 * Runs a generic panel in an X11 view on a private display and compares what the window shows with
 * what the controller draws. Input comes from xdotool processes, while the view handles events
 * only when the test pumps it, so checks after an input go through until(). Screen reads use a
 * second connection and are preceded by settle(), which lets the view's drawing reach the server.
 */
#include "tests/view/ViewFixture.h"

#include <cstdlib>

#include "ui/drawing/Context.h"

namespace view_tests {

void GenericViewTest::SetUp() {
    usePrivateEnvironment();
    ASSERT_TRUE(xvfb.ready()) << xvfb.error();
    // Has to follow the display check, because Screen connects through the DISPLAY that the
    // virtual server has set.
    screen = std::make_unique<Screen>();
    ASSERT_NE(screen->display(), nullptr);
    ASSERT_EQ(panel.unit.openResult(), noErr);
}

void GenericViewTest::TearDown() {
    // The view and the screen close their connections here, while the server still runs; it ends
    // later, with the fixture's members.
    view.reset();
    screen.reset();
}

void GenericViewTest::open(double scale, zam::ui::X11ViewOptions options) {
    view = X11View::create(panel.controller(scale), std::move(options));
    ASSERT_TRUE(view);
    ASSERT_TRUE(until([&] { return view->drawCount() > 0; })) << "no first frame";
}

Window GenericViewTest::openEmbedded(double scale, int hostWidth, int hostHeight) {
    Display* host = screen->display();
    const Window parent = XCreateSimpleWindow(host, DefaultRootWindow(host), 0, 0, static_cast<unsigned>(hostWidth),
                                              static_cast<unsigned>(hostHeight), 0, 0, 0);
    XMapWindow(host, parent);
    // The view uses another connection, so the server must know the parent window before its id is
    // passed on.
    XSync(host, False);
    zam::ui::X11ViewOptions options;
    options.parent = parent;
    options.resizeHook = [this](int w, int h) {
        hookedWidth = w;
        hookedHeight = h;
    };
    open(scale, std::move(options));
    return parent;
}

bool GenericViewTest::until(const std::function<bool()>& done, int ms) {
    return waitFor(
        done, [&] { view->idle(); }, std::chrono::milliseconds(ms));
}

bool GenericViewTest::input(std::vector<std::string> args) { return xdotool(args); }

std::vector<std::string> GenericViewTest::at(double panelX, double panelY) {
    return moveTo(view->window(), vx(panelX), vy(panelY));
}

// Draws the same controller offscreen at the view's size, over black, and returns the share of
// differing pixels. A failed capture counts as 1, a complete mismatch.
double GenericViewTest::differenceFromHeadless(int tolerance) {
    settle();
    cairo_surface_t* shown = screen->capture(view->window());
    cairo_surface_t* drawn = cairo_image_surface_create(CAIRO_FORMAT_RGB24, view->width(), view->height());
    cairo_t* cr = cairo_create(drawn);
    cairo_set_source_rgb(cr, 0.0, 0.0, 0.0);
    cairo_paint(cr);
    {
        zam::ui::ContextScope current(cr);
        pc().drawFrame();
    }
    cairo_destroy(cr);
    const double share = shown ? differingShare(shown, drawn, tolerance) : 1.0;
    if (shown) cairo_surface_destroy(shown);
    cairo_surface_destroy(drawn);
    return share;
}

void GenericViewTest::settle() {
    // The server has done all the view asked for before the test reads the screen.
    view->idle();
    XSync(view->display(), False);
}

std::uint32_t GenericViewTest::shownAt(double panelX, double panelY) {
    settle();
    cairo_surface_t* shown = screen->capture(view->window());
    // Cannot be mistaken for a colour, since pixel() returns 24 bits at most.
    if (!shown) return 0xFFFFFFFFu;
    const std::uint32_t color = pixel(shown, vx(panelX), vy(panelY));
    cairo_surface_destroy(shown);
    return color;
}

void GenericViewTest::save(const std::string& name) {
    // Pictures are written only when VIEW_TEST_SHOTS names a folder; otherwise this does nothing.
    const char* folder = std::getenv("VIEW_TEST_SHOTS");
    if (!folder) return;
    settle();
    if (cairo_surface_t* shown = screen->capture(view->window())) {
        cairo_surface_write_to_png(shown, (std::string(folder) + "/" + name + ".png").c_str());
        cairo_surface_destroy(shown);
    }
}

}  // namespace view_tests
