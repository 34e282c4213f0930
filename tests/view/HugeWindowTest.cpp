// A host or window manager may give the editor's window any size up to what X allows. The frame
// stays the panel's size, so memory and drawing time stay bounded, the window beyond the panel
// is black, and neither an error of the editor's requests nor its lost connection reaches the
// handlers the host installed, which stay installed.
#include <gtest/gtest.h>
// After gtest: Xlib defines None and Bool as macros.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "tests/view/HostXHandlers.h"
#include "panel/VelmoraPanel.h"
#include "tests/support/BundleHost.h"
#include "tests/support/PrivateEnvironment.h"
#include "tests/view/Screen.h"
#include "tests/view/VirtualDisplay.h"
#include "ui/drawing/BundleResources.h"
#include "ui/x11/X11View.h"

namespace view_tests {

namespace {

using zam::ui::X11View;

// 0xRRGGBB of one pixel of a window, read on the host's connection.
std::uint32_t pixelOf(Display* display, Window window, int x, int y) {
    XImage* shot = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!shot) return 0xFFFFFFFF;
    const auto p = static_cast<std::uint32_t>(XGetPixel(shot, 0, 0) & 0xFFFFFF);
    XDestroyImage(shot);
    return p;
}

class HugeWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        test_support::usePrivateEnvironment();
        zam::ui::useResourceFolder(VELMORA_BUNDLE_DIR "/Contents/Resources");
        ASSERT_TRUE(xvfb.ready()) << xvfb.error();
        ASSERT_EQ(unit.openResult(), noErr);
        host = XOpenDisplay(nullptr);
        ASSERT_NE(host, nullptr);
        HostXHandlers::errors = HostXHandlers::lostConnections = 0;
        // The host's handlers, installed before the editor opens, as jalv and GTK do.
        XSetErrorHandler(HostXHandlers::error);
        XSetIOErrorHandler(HostXHandlers::lostConnection);
        view = X11View::create(velmora::buildPanel(unit.unit()), {});
        ASSERT_TRUE(view);
        ASSERT_TRUE(until([&] { return view->drawCount() > 0; }));
    }
    void TearDown() override {
        view.reset();
        if (host) XCloseDisplay(host);
        XSetErrorHandler(nullptr);
        XSetIOErrorHandler(nullptr);
    }
    bool until(const std::function<bool()>& done, int ms = 5000) {
        return waitFor(
            done, [&] { view->idle(); }, std::chrono::milliseconds(ms));
    }
    // Both handlers are still the host's, and neither has heard anything.
    void expectTheHostUntouched() {
        EXPECT_EQ(HostXHandlers::errors, 0);
        EXPECT_EQ(HostXHandlers::lostConnections, 0);
        EXPECT_EQ(XSetErrorHandler(HostXHandlers::error), &HostXHandlers::error);
        EXPECT_EQ(XSetIOErrorHandler(HostXHandlers::lostConnection), &HostXHandlers::lostConnection);
    }

    VirtualDisplay xvfb;
    test_support::HostedUnit unit;
    Display* host = nullptr;
    std::shared_ptr<X11View> view;
};

struct WindowSize {
    const char* name;
    int width, height;
};

class HugeWindowSizes : public HugeWindow, public ::testing::WithParamInterface<WindowSize> {};

}  // namespace

TEST_P(HugeWindowSizes, TheFrameStaysThePanelsSize) {
    const int panelWidth = view->width(), panelHeight = view->height();
    const WindowSize size = GetParam();
    const long before = residentKiB();
    const long frames = view->drawCount();
    const auto start = std::chrono::steady_clock::now();
    XResizeWindow(host, view->window(), static_cast<unsigned>(size.width), static_cast<unsigned>(size.height));
    XSync(host, False);
    ASSERT_TRUE(until(
        [&] {
            return view->windowWidth() == size.width && view->windowHeight() == size.height &&
                   view->drawCount() > frames;
        },
        60000));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long grown = residentKiB() - before;
    std::printf("%d x %d window: %d x %d frame, %.3f s to show, %ld KiB more resident\n", size.width, size.height,
                view->frameWidth(), view->frameHeight(), seconds, grown);

    EXPECT_EQ(view->frameWidth(), std::min(size.width, panelWidth));
    EXPECT_EQ(view->frameHeight(), std::min(size.height, panelHeight));
    // What a host is told stays the panel's size.
    EXPECT_EQ(view->width(), panelWidth);
    EXPECT_EQ(view->height(), panelHeight);
    EXPECT_LT(grown, 64 * 1024);
    // The panel is still drawn (POWER's lamp is lit), and the window beyond it is black.
    XSync(host, False);
    if (size.width > 270 && size.height > 130) {
        EXPECT_GT(pixelOf(host, view->window(), 260, 120) >> 16, 200u);
    }
    if (size.width > panelWidth) {
        EXPECT_EQ(pixelOf(host, view->window(), panelWidth + 5, 5), 0u);
    }
    if (size.height > panelHeight) {
        EXPECT_EQ(pixelOf(host, view->window(), 5, panelHeight + 5), 0u);
    }
    expectTheHostUntouched();
}

INSTANTIATE_TEST_SUITE_P(Sizes, HugeWindowSizes,
                         ::testing::Values(WindowSize{"X11Largest", 65535, 65535}, WindowSize{"Square", 40000, 40000},
                                           WindowSize{"CairoLargest", 32767, 32767}, WindowSize{"Tall", 1200, 30000},
                                           WindowSize{"Wide", 30000, 600}, WindowSize{"Small", 200, 100}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) { return std::string(info.param.name); });

TEST_F(HugeWindow, ALostConnectionClosesTheEditorAndNotTheHost) {
    // The server drops the editor's connection, as when a client is killed.
    XKillClient(host, view->window());
    XSync(host, False);
    EXPECT_TRUE(until([&] { return view->idle() < 0; }));
    view.reset();
    expectTheHostUntouched();
    // The host's own connection is untouched.
    XNoOp(host);
    XSync(host, False);
    EXPECT_EQ(HostXHandlers::errors, 0);
}

}  // namespace view_tests
