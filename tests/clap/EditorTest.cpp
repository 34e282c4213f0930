// The editor as a CLAP gui, embedded in a window of the test's own on a private Xvfb and driven
// only by the test host's timer and descriptor callbacks: it registers them, follows the scale the
// host sets, asks the host to resize, sends its edits as parameter events and leaves nothing behind.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "panel/PanelLayout.h"
#include "tests/clap/Host.h"
#include "tests/support/PrivateEnvironment.h"
#include "tests/view/VirtualDisplay.h"
#include "tests/view/Xdotool.h"

namespace clap_tests {
namespace {

// Sets up a display, a host window and a plug-in instance for each test. The virtual display is
// declared first and so destroyed last, after the connection and the plug-in that use it.
class ClapEditor : public ::testing::Test {
  protected:
    void SetUp() override {
        test_support::usePrivateEnvironment();
        // Removed before the plug-in is created, so a value set in the caller's shell can't change
        // the run.
        unsetenv("VELMORA_BACKING");
        ASSERT_TRUE(xvfb.ready()) << xvfb.error();
        // A null name means the server is taken from DISPLAY.
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 2400, 1400, 0, 0, 0);
        XMapWindow(display, parent);
        // Waits until the server has handled the requests, so the parent window exists before the
        // editor is asked to embed itself in it.
        XSync(display, False);
        instance = std::make_unique<Instance>();
        gui = instance->extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
        ASSERT_NE(gui, nullptr);
    }
    void TearDown() override {
        // The plug-in goes first, while the parent window and this connection still exist. SetUp
        // may have stopped early, hence the check of the display.
        instance.reset();
        if (display) XCloseDisplay(display);
    }
    std::pair<uint32_t, uint32_t> size() {
        uint32_t w = 0, h = 0;
        EXPECT_TRUE(gui->get_size(instance->plugin(), &w, &h));
        return {w, h};
    }
    // Create, set the parent, then show, in the order CLAP asks for; the first refusal skips the
    // rest and returns false. The false argument asks for an embedded window, not a floating one.
    bool open() {
        if (!gui->create(instance->plugin(), CLAP_WINDOW_API_X11, false)) return false;
        clap_window_t window{CLAP_WINDOW_API_X11, {}};
        window.x11 = parent;
        return gui->set_parent(instance->plugin(), &window) && gui->show(instance->plugin());
    }
    // The editor's windows under the host's window.
    unsigned children() {
        // XQueryTree lists direct children only, and its array belongs to the caller. It can be
        // null when there are none, and n then stays 0.
        Window root = 0, up = 0, *kids = nullptr;
        unsigned n = 0;
        XQueryTree(display, parent, &root, &up, &kids, &n);
        if (kids) XFree(kids);
        return n;
    }

    view_tests::VirtualDisplay xvfb;
    Display* display = nullptr;
    Window parent = 0;
    std::unique_ptr<Instance> instance;
    const clap_plugin_gui_t* gui = nullptr;
};

TEST_F(ClapEditor, EmbedsAndRunsOnTheHostsTimerAndDescriptors) {
    EXPECT_TRUE(gui->is_api_supported(instance->plugin(), CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE(gui->is_api_supported(instance->plugin(), CLAP_WINDOW_API_X11, true)) << "embedded only";
    EXPECT_FALSE(gui->is_api_supported(instance->plugin(), CLAP_WINDOW_API_WAYLAND, false));
    ASSERT_TRUE(open());
    TestHost& host = instance->host();
    EXPECT_EQ(host.timers.size(), 1u) << "the editor runs on the host's timer";
    EXPECT_EQ(host.fds.size(), 2u) << "and on the host's watch of its descriptors";
    EXPECT_EQ(children(), 1u) << "inside the host's window";
    host.runLoop(instance->plugin(), 20);

    const auto one = size();
    ASSERT_GT(one.first, 0u);
    ASSERT_TRUE(gui->set_scale(instance->plugin(), 2.0));
    const auto two = size();
    // One pixel of slack, since each size is rounded to whole pixels on its own.
    EXPECT_NEAR(two.first, 2.0 * one.first, 1);
    EXPECT_NEAR(two.second, 2.0 * one.second, 1);
    ASSERT_FALSE(host.resizeRequests.empty()) << "the host is asked for the new size";
    // The last request has to match what get_size reports, or the host would give the editor a
    // window of the wrong size.
    EXPECT_EQ(host.resizeRequests.back(), two);
    host.runLoop(instance->plugin(), 5);
    // Zero, a negative scale and one that is too large are refused, and the check after this shows
    // that a refusal leaves the size alone.
    for (double refused : {0.0, -1.0, 9.0}) EXPECT_FALSE(gui->set_scale(instance->plugin(), refused)) << refused;
    EXPECT_EQ(size(), two);
    EXPECT_FALSE(gui->can_resize(instance->plugin()));
    EXPECT_EQ(host.wrongThreadCalls, 0);

    gui->destroy(instance->plugin());
    EXPECT_TRUE(host.timers.empty()) << "nothing of the editor's is left on the host's loop";
    EXPECT_TRUE(host.fds.empty());
    XSync(display, False);
    EXPECT_EQ(children(), 0u);
    // Create after destroy on the same instance: the first close must not leave state that blocks
    // a second editor.
    ASSERT_TRUE(open()) << "opened again";
    gui->destroy(instance->plugin());
}

// A click on the panel's MID switch reaches the host as MODE's events at the next flush, which
// the editor asked the host for.
TEST_F(ClapEditor, AClickReachesTheHostAsParameterEvents) {
    ASSERT_TRUE(open());
    TestHost& host = instance->host();
    host.runLoop(instance->plugin(), 10);
    namespace layout = velmora::panel;
    // Window pixels per layout unit. At a scale of 2, a switch centred at 120 in the layout is
    // clicked at pixel 240.
    const double scale = size().first / layout::kWidth;
    const layout::CGRect& r = layout::kMidSwitch;
    ASSERT_TRUE(view_tests::xdotool(view_tests::moveTo(parent, static_cast<int>((r.x + r.width / 2) * scale),
                                                       static_cast<int>((r.y + r.height / 2) * scale))));
    ASSERT_TRUE(view_tests::xdotool({"click", "1"}));
    const clap_id mode = instance->parameterId("MODE");
    // Collects over all the flushes below, so sent() finds the event whichever turn delivered it.
    OutputEvents back;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    auto sent = [&] {
        for (const OutputEvents::Event& e : back.events)
            if (e.type == CLAP_EVENT_PARAM_VALUE && e.id == mode && e.value == 1.0) return true;
        return false;
    };
    // The click arrives through the X server at no fixed time, so the loop polls for up to five
    // seconds. The instance was never started, so edits can leave only by a flush. The request
    // count isn't reset, so after the first request each turn flushes.
    while (!sent() && std::chrono::steady_clock::now() < deadline) {
        host.runLoop(instance->plugin(), 1);
        if (host.flushRequests > 0) instance->flush(InputEvents{}, &back);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(sent()) << "MODE was not sent as MID";
    EXPECT_GT(host.flushRequests, 0) << "the host was asked to flush";
    // The plug-in's own value must have changed too, not only the event sent to the host.
    EXPECT_EQ(instance->value(mode), 1.0);
    gui->destroy(instance->plugin());
}

}  // namespace
}  // namespace clap_tests
