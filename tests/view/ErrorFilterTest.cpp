// A host may destroy the window our frames go to; the failed requests that follow must not end
// the process, while errors on the host's own connection still reach the host's handler.
#include <gtest/gtest.h>
// After gtest: Xlib defines None and Bool as macros.
#include <X11/Xlib.h>

#include "tests/view/VirtualDisplay.h"
#include "ui/X11Errors.h"

namespace {

int hostErrors = 0;
int countHostError(Display*, XErrorEvent*) {
    ++hostErrors;
    return 0;
}

// A request that always fails: mapping a window id nobody created.
void failOnce(Display* d) {
    XMapWindow(d, 0x7ffffe);
    XSync(d, False);
}

TEST(ErrorFilter, ErrorsOnTheViewsConnectionAreAbsorbedAndTheHostsStillReachItsHandler) {
    view_test::VirtualDisplay xvfb(320, 240);
    ASSERT_TRUE(xvfb.ready()) << xvfb.error();
    Display* host = XOpenDisplay(nullptr);
    Display* view = XOpenDisplay(nullptr);
    ASSERT_TRUE(host && view);
    XSetErrorHandler(countHostError);
    zam::ui::ignoreErrorsOn(view);

    failOnce(view);
    failOnce(view);
    EXPECT_EQ(zam::ui::ignoredErrorCount(view), 2);
    EXPECT_EQ(hostErrors, 0);

    failOnce(host);
    EXPECT_EQ(hostErrors, 1);
    EXPECT_EQ(zam::ui::ignoredErrorCount(view), 2);

    // Once the view lets go of its connection, its errors are the host's business again.
    zam::ui::stopIgnoringErrorsOn(view);
    failOnce(view);
    EXPECT_EQ(hostErrors, 2);
    XCloseDisplay(view);
    XCloseDisplay(host);
}

}  // namespace
