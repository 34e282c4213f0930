// The pure parts of the X11 input layer: click counting, smooth-scroll valuators, backing.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ui/x11/X11Backing.h"
#include "ui/x11/X11Clicks.h"
#include "ui/x11/X11Scroll.h"

namespace {

using zam::ui::ClickCounter;
using zam::ui::SmoothScroll;

// Each press is measured against the one just before it, not against the first: the third comes
// 700 ms after the first but 400 ms after the second. That gap of exactly 400 ms still counts,
// while the 401 ms in the next test does not. A pixel or two of movement is tolerated.
TEST(ClickCounter, QuickPressesInPlaceCountUpToTriple) {
    ClickCounter c;
    EXPECT_EQ(c.press(1, 10, 10, 1000), 1);
    EXPECT_EQ(c.press(1, 11, 9, 1300), 2);
    EXPECT_EQ(c.press(1, 12, 10, 1700), 3);
}

// Every expectation builds on the press before it and changes one thing. The press at 1500 is only
// 99 ms late, so distance alone restarts the count, and the one at 1600 is in place and in time,
// so only the button differs.
TEST(ClickCounter, SlowFarOrOtherButtonStartsAgain) {
    ClickCounter c;
    c.press(1, 10, 10, 1000);
    EXPECT_EQ(c.press(1, 10, 10, 1401), 1) << "more than 400 ms later";
    EXPECT_EQ(c.press(1, 15, 10, 1500), 1) << "5 pixels away";
    EXPECT_EQ(c.press(3, 15, 10, 1600), 1) << "another button";
}

// Server time is a 32-bit millisecond count. From 0xFFFFFF00 to the wrap is 256 ms and 0x40 adds
// 64, so the presses are 320 ms apart, within the limit. Time is an unsigned long, so where that
// has 64 bits a plain difference would come out huge.
TEST(ClickCounter, ServerTimeWrapStillCounts) {
    ClickCounter c;
    c.press(1, 0, 0, 0xFFFFFF00ul);
    EXPECT_EQ(c.press(1, 0, 0, 0x40ul), 2);
}

// XI2 pointer events of one device as the server sends them: a motion carrying axis 0 and,
// when given, scroll axis `number`; a wheel press, flagged when emulated from the valuator.
struct DeviceEvent {
    // Two bytes of mask cover axes 0 to 15. XI2 packs the values: one entry for each set bit, in
    // rising axis order, and none for the clear bits.
    unsigned char mask[2] = {};
    double values[2] = {};
    XIDeviceEvent event{};
    int type = XI_Motion;

    // The scroll value is the second entry because axis 0 is set as well, so a reader that indexed
    // the values by axis number would miss it. The number must lie between 1 and 15.
    static DeviceEvent motion(int device, int number, double value) {
        DeviceEvent e(device, XI_Motion);
        XISetMask(e.mask, 0);
        XISetMask(e.mask, number);
        e.values[0] = 123.0;
        e.values[1] = value;
        return e;
    }
    static DeviceEvent press(int device, int button, bool emulated) {
        DeviceEvent e(device, XI_ButtonPress);
        e.event.detail = button;
        e.event.flags = emulated ? XIPointerEmulated : 0;
        return e;
    }
    // The event points into this object's own mask and values. A memberwise copy would keep
    // pointing at the source, which is gone once the initializer list that filled a vector ends,
    // so the copy builds its own pointers first and then takes the contents.
    DeviceEvent(const DeviceEvent& other) : DeviceEvent(other.event.sourceid, other.type) {
        std::memcpy(mask, other.mask, sizeof mask);
        std::memcpy(values, other.values, sizeof values);
        event.detail = other.event.detail;
        event.flags = other.event.flags;
    }

  private:
    DeviceEvent(int device, int evtype) : type(evtype) {
        event.evtype = evtype;
        event.sourceid = device;
        event.valuators.mask_len = sizeof mask;
        event.valuators.mask = mask;
        event.valuators.values = values;
    }
};

constexpr int kDevice = 9, kAxis = 3;
constexpr double kIncrement = 15.0;

// Events that yield no travel add nothing. The state stays in the caller's object, so a second
// call continues from the last reading of the first.
double travelOf(SmoothScroll& s, const std::vector<DeviceEvent>& events) {
    double total = 0.0;
    for (const DeviceEvent& e : events)
        if (const auto t = s.travel(e.type, e.event)) total += *t;
    return total;
}

// The valuator grows when scrolling down while travel is positive upwards, so 100 to 115 over an
// increment of 15 gives -1.
TEST(SmoothScroll, OneIncrementDownIsMinusOneLikeAWheelNotch) {
    SmoothScroll s;
    s.setAxis(kDevice, {kAxis, kIncrement});
    EXPECT_DOUBLE_EQ(travelOf(s, {DeviceEvent::motion(kDevice, kAxis, 100.0)}), 0.0)
        << "the first reading is the origin";
    EXPECT_DOUBLE_EQ(travelOf(s, {DeviceEvent::motion(kDevice, kAxis, 115.0)}), -1.0);
}

TEST(SmoothScroll, HalfAnIncrementUpIsFivePreciseLinesTimesPointOne) {
    SmoothScroll s;
    s.setAxis(kDevice, {kAxis, kIncrement});
    // With the origin set beforehand, the first motion already counts: (100 - 92.5) / 15 = 0.5.
    s.setOrigin(kDevice, 100.0);
    // 7.5 of 15 is half a line: 5 points of travel, reaching the controller as 0.5.
    EXPECT_DOUBLE_EQ(travelOf(s, {DeviceEvent::motion(kDevice, kAxis, 92.5)}), 0.5);
}

TEST(SmoothScroll, MotionWithoutTheScrollAxisOrFromAnotherDeviceIsNoScroll) {
    SmoothScroll s;
    s.setAxis(kDevice, {kAxis, kIncrement});
    s.setOrigin(kDevice, 0.0);
    // Device 4 has an origin but no axis, so it is the missing axis that must keep its motion from
    // scrolling.
    s.setOrigin(4, 0.0);
    EXPECT_DOUBLE_EQ(travelOf(s, {DeviceEvent::motion(kDevice, 1, 50.0), DeviceEvent::motion(4, kAxis, 50.0)}), 0.0);
}

// What a wheel notch amounts to for each way the server may report it: exactly one notch, whether
// or not a valuator reading came before the emulated press.
TEST(SmoothScroll, EveryNotchCountsOnceHoweverItIsReported) {
    struct Case {
        const char* name;
        bool originKnown;  // the device's valuator was read on entry
        std::vector<DeviceEvent> events;
        double travel;
    };
    // Button 4 is a notch up, +1, and button 5 a notch down, -1. In the case of two notches up,
    // 100 to 85 to 70 gives 1 + 1, and the emulated presses must add nothing or the sum would be
    // 4.
    const Case cases[] = {
        {"first notch after entry: the valuator reports it, its emulated press repeats it",
         true,
         {DeviceEvent::motion(kDevice, kAxis, 115.0), DeviceEvent::press(kDevice, 5, true)},
         -1.0},
        {"no origin yet: the reading only sets it, so the emulated press is the notch",
         false,
         {DeviceEvent::motion(kDevice, kAxis, 115.0), DeviceEvent::press(kDevice, 5, true)},
         -1.0},
        {"two notches up",
         true,
         {DeviceEvent::motion(kDevice, kAxis, 85.0), DeviceEvent::press(kDevice, 4, true),
          DeviceEvent::motion(kDevice, kAxis, 70.0), DeviceEvent::press(kDevice, 4, true)},
         2.0},
        {"touchpad: two half increments, then the emulated press of the whole",
         true,
         {DeviceEvent::motion(kDevice, kAxis, 107.5), DeviceEvent::motion(kDevice, kAxis, 115.0),
          DeviceEvent::press(kDevice, 5, true)},
         -1.0},
        {"a device without a scroll axis: its emulated presses are the notches",
         false,
         {DeviceEvent::motion(4, kAxis, 115.0), DeviceEvent::press(4, 5, true)},
         -1.0},
        {"a plain wheel button, as XTEST sends it", false, {DeviceEvent::press(kDevice, 4, false)}, 1.0},
        {"other buttons are no travel",
         true,
         {DeviceEvent::press(kDevice, 1, false), DeviceEvent::press(kDevice, 6, true)},
         0.0},
    };
    for (const Case& c : cases) {
        // A fresh object for each case keeps one case's origin out of the next.
        SmoothScroll s;
        s.setAxis(kDevice, {kAxis, kIncrement});
        // The readings in the table are relative to 100. Without this origin a first reading of
        // 115 yields no travel, which leaves the notch to the press.
        if (c.originKnown) s.setOrigin(kDevice, 100.0);
        EXPECT_DOUBLE_EQ(travelOf(s, c.events), c.travel) << c.name;
    }
}

// The entry is found between other lines, and 0 stands for no setting, whether the string lacks
// the entry or is null.
TEST(Backing, XftDpiIsReadFromTheResourceString) {
    EXPECT_DOUBLE_EQ(zam::ui::xftDpi("Xcursor.size:\t24\nXft.dpi:\t192\nXft.hinting:\t1\n"), 192.0);
    EXPECT_DOUBLE_EQ(zam::ui::xftDpi("Xft.antialias:\t1\n"), 0.0);
    EXPECT_DOUBLE_EQ(zam::ui::xftDpi(nullptr), 0.0);
}

// The variable is read anew on each call, as the results follow every change. It is cleared first
// so that a value from the caller's shell cannot decide the default, and last so that later tests
// do not inherit the 9.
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
