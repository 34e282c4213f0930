// Xlib's error handlers are the whole process's. The view's requests run in scopes that hold
// handlers of their own only while they last: errors and a lost connection of the view's are
// the view's, the host's errors still reach the host's handler, and afterwards the host's
// handlers are installed as before.
#include <gtest/gtest.h>
// After gtest: Xlib defines None and Bool as macros.
#include <X11/Xlib.h>

#include "tests/view/HostXHandlers.h"
#include "tests/view/VirtualDisplay.h"
#include "ui/x11/X11Errors.h"

namespace {

using zam::ui::X11RequestScope;

// A request that always fails: mapping a window id nobody created.
void failingRequest(Display* d) { XMapWindow(d, 0x7ffffe); }

class ErrorFilter : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(xvfb.ready()) << xvfb.error();
        host = XOpenDisplay(nullptr);
        view = XOpenDisplay(nullptr);
        ASSERT_TRUE(host && view);
        view_tests::HostXHandlers::errors = view_tests::HostXHandlers::lostConnections = 0;
        XSetErrorHandler(view_tests::HostXHandlers::error);
        XSetIOErrorHandler(view_tests::HostXHandlers::lostConnection);
        zam::ui::watchErrorsOn(view);
    }
    void TearDown() override {
        zam::ui::stopWatchingErrorsOn(view);
        if (view) XCloseDisplay(view);
        if (host) XCloseDisplay(host);
        XSetErrorHandler(nullptr);
        XSetIOErrorHandler(nullptr);
    }
    void expectTheHostsHandlersInstalled() {
        EXPECT_EQ(XSetErrorHandler(view_tests::HostXHandlers::error), &view_tests::HostXHandlers::error);
        EXPECT_EQ(XSetIOErrorHandler(view_tests::HostXHandlers::lostConnection),
                  &view_tests::HostXHandlers::lostConnection);
    }

    view_tests::VirtualDisplay xvfb{320, 240};
    Display* host = nullptr;
    Display* view = nullptr;
};

}  // namespace

TEST_F(ErrorFilter, TheViewsErrorsAreItsOwnAndTheHostsReachTheHost) {
    {
        X11RequestScope requests(view);
        failingRequest(view);
        {
            X11RequestScope nested(view);
            failingRequest(view);
        }
        // Inside the view's scope the host's errors still go to the host.
        failingRequest(host);
        XSync(host, False);
        EXPECT_EQ(view_tests::HostXHandlers::errors, 1);
    }
    EXPECT_EQ(zam::ui::watchedErrorCount(view), 2);
    EXPECT_EQ(view_tests::HostXHandlers::errors, 1);
    expectTheHostsHandlersInstalled();
}

TEST_F(ErrorFilter, OutsideItsScopesTheViewsConnectionIsNotSpecial) {
    failingRequest(view);
    XSync(view, False);
    EXPECT_EQ(view_tests::HostXHandlers::errors, 1);
    EXPECT_EQ(zam::ui::watchedErrorCount(view), 0);
}

TEST_F(ErrorFilter, ALostConnectionOfTheViewsReachesNeitherTheHostNorExit) {
    const Window window = XCreateSimpleWindow(view, DefaultRootWindow(view), 0, 0, 10, 10, 0, 0, 0);
    XSync(view, False);
    XKillClient(host, window);
    XSync(host, False);
    {
        X11RequestScope requests(view);
        XNoOp(view);
    }
    EXPECT_TRUE(zam::ui::connectionLost(view));
    EXPECT_EQ(view_tests::HostXHandlers::lostConnections, 0);
    EXPECT_EQ(view_tests::HostXHandlers::errors, 0);
    expectTheHostsHandlersInstalled();
}
