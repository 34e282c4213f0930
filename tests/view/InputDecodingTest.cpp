// The pure parts of the X11 input layer: click counting, smooth-scroll valuators, backing.
#include <gtest/gtest.h>

#include "ui/X11Backing.h"
#include "ui/X11Clicks.h"
#include "ui/X11Scroll.h"

namespace {

using zam::ui::ClickCounter;
using zam::ui::SmoothScroll;

TEST(ClickCounter, QuickPressesInPlaceCountUpToTriple) {
    ClickCounter c;
    EXPECT_EQ(c.press(1, 10, 10, 1000), 1);
    EXPECT_EQ(c.press(1, 11, 9, 1300), 2);
    EXPECT_EQ(c.press(1, 12, 10, 1700), 3);
}

TEST(ClickCounter, SlowFarOrOtherButtonStartsAgain) {
    ClickCounter c;
    c.press(1, 10, 10, 1000);
    EXPECT_EQ(c.press(1, 10, 10, 1401), 1) << "more than 400 ms later";
    EXPECT_EQ(c.press(1, 15, 10, 1500), 1) << "5 pixels away";
    EXPECT_EQ(c.press(3, 15, 10, 1600), 1) << "another button";
}

TEST(ClickCounter, ServerTimeWrapStillCounts) {
    ClickCounter c;
    c.press(1, 0, 0, 0xFFFFFF00ul);
    EXPECT_EQ(c.press(1, 0, 0, 0x40ul), 2);
}

// One valuator state with axis `number` set to `value` (and axis 0 set too, as devices do).
struct Valuators {
    unsigned char mask[2] = {};
    double values[2] = {};
    XIValuatorState state{};
    Valuators(int number, double value) {
        XISetMask(mask, 0);
        XISetMask(mask, number);
        values[0] = 123.0;
        values[1] = value;
        state.mask_len = sizeof mask;
        state.mask = mask;
        state.values = values;
    }
};

TEST(SmoothScroll, OneIncrementDownIsMinusOneLikeAWheelNotch) {
    SmoothScroll s;
    s.setAxis(9, {3, 15.0});
    EXPECT_FALSE(s.motion(9, Valuators(3, 100.0).state)) << "the first reading is the origin";
    const auto delta = s.motion(9, Valuators(3, 115.0).state);
    ASSERT_TRUE(delta);
    EXPECT_DOUBLE_EQ(*delta, -1.0);
}

TEST(SmoothScroll, HalfAnIncrementUpIsFivePreciseLinesTimesPointOne) {
    SmoothScroll s;
    s.setAxis(9, {3, 15.0});
    s.motion(9, Valuators(3, 100.0).state);
    // 7.5 of 15 is half a line: 5 points of travel, reaching the controller as 0.5.
    const auto delta = s.motion(9, Valuators(3, 92.5).state);
    ASSERT_TRUE(delta);
    EXPECT_DOUBLE_EQ(*delta, 0.5);
}

TEST(SmoothScroll, MotionWithoutTheScrollAxisOrFromAnotherDeviceIsNoScroll) {
    SmoothScroll s;
    s.setAxis(9, {3, 15.0});
    EXPECT_FALSE(s.motion(9, Valuators(1, 50.0).state));
    EXPECT_FALSE(s.motion(4, Valuators(3, 50.0).state));
}

TEST(SmoothScroll, ResetMakesTheNextReadingAnOrigin) {
    SmoothScroll s;
    s.setAxis(9, {3, 1.0});
    s.motion(9, Valuators(3, 10.0).state);
    s.reset();
    EXPECT_FALSE(s.motion(9, Valuators(3, 500.0).state));
    EXPECT_DOUBLE_EQ(*s.motion(9, Valuators(3, 499.0).state), 1.0);
}

TEST(Backing, XftDpiIsReadFromTheResourceString) {
    EXPECT_DOUBLE_EQ(zam::ui::xftDpi("Xcursor.size:\t24\nXft.dpi:\t192\nXft.hinting:\t1\n"), 192.0);
    EXPECT_DOUBLE_EQ(zam::ui::xftDpi("Xft.antialias:\t1\n"), 0.0);
    EXPECT_DOUBLE_EQ(zam::ui::xftDpi(nullptr), 0.0);
}

TEST(Backing, SettingWinsAndDefaultIsOne) {
    unsetenv("VELMORA_BACKING");
    EXPECT_DOUBLE_EQ(zam::ui::backingScale(nullptr), 1.0);
    setenv("VELMORA_BACKING", "2", 1);
    EXPECT_DOUBLE_EQ(zam::ui::backingScale(nullptr), 2.0);
    setenv("VELMORA_BACKING", "9", 1);
    EXPECT_DOUBLE_EQ(zam::ui::backingScale(nullptr), 1.0) << "out of range is ignored";
    unsetenv("VELMORA_BACKING");
}

}  // namespace
