/*
 * Drives a panel controller with synthetic mouse and wheel input and checks which control responds
 * and what value the unit ends up with. Most tests share one path: build the controls, set the
 * unit's value, poll it into the panel, send input in view coordinates through inView(), then read
 * the unit back. The hit tests instead ask hit() directly, in panel coordinates. Tables of cases
 * hold the numbers, with a fresh panel for each case so that no state carries over.
 */
#include <gtest/gtest.h>

#include "tests/ui/controller/Panel.h"

using namespace panel_tests;

namespace {

constexpr CGPoint kAt{300.0, 300.0};

// One press at `kAt`, a vertical move of `up` points and a release.
void dragUp(PanelController& pc, double up, bool fine) {
    // Drag distances count from this press, so it comes before the move.
    pc.mouseDown(inView(pc, kAt), 1, fine);
    // y grows downwards, so moving up subtracts. The 40 points sideways are there to show that x
    // has no effect, even in the case with no vertical travel.
    pc.mouseDragged(inView(pc, CGPoint{kAt.x + 40.0, kAt.y - up}), fine);
    pc.mouseUp();
}

}  // namespace

// The value moves by travel / 180 of the range, or travel / 1600 with Shift: 90 / 180 * 10 = 5 and
// 90 / 1600 * 10 = 0.5625. Results are held within the range, so 400 points up from 2 stops at 10.
TEST(PanelInput, KnobDragCoversTheRangeIn180PointsOr1600WithShift) {
    struct Case {
        const char* why;
        double scale;
        float from;
        double up;
        bool fine;
        float expected;
    } cases[] = {
        {"half the travel gives half the range", 1.0, 0.0f, 90.0, false, 5.0f},
        {"Shift slows the same travel to 0.5625", 1.0, 0.0f, 90.0, true, 0.5625f},
        {"travel is in panel points whatever the scale", 2.0, 0.0f, 90.0, false, 5.0f},
        {"beyond the top stays at the maximum", 1.0, 2.0f, 400.0, false, 10.0f},
        {"downwards below the minimum stays at it", 1.0, 3.0f, -300.0, false, 0.0f},
        {"x plays no part", 1.0, 4.0f, 0.0, false, 4.0f},
    };
    for (const Case& c : cases) {
        Panel panel;
        // inView() multiplies by this scale, so at 2.0 the 90 panel points arrive as 180 view
        // points and the controller must divide them back to reach 5.
        panel->scale = c.scale;
        panel->controls.push_back(knob(kDry, kAt, 62.0, 0.0f, 10.0f, 10.0f));
        setUnitValue(panel.unit, kDry, c.from);
        // The drag starts from the control's own value, so the unit's has to be polled in first.
        panel->poll();
        dragUp(*panel, c.up, c.fine);
        // The control and the unit are checked separately: the panel must show the new value and
        // also have sent it.
        EXPECT_FLOAT_EQ(panel->controls[0].value, c.expected) << c.why;
        EXPECT_FLOAT_EQ(unitValue(panel.unit, kDry), c.expected) << c.why;
    }
}

TEST(PanelInput, SteppedKnobMovesOneStepPer16PointsAndAClickStepsWithWrap) {
    struct Case {
        const char* why;
        float from;
        double up;  // 0: a click without moving
        float expected;
    } cases[] = {
        {"2.5 steps round away from zero to 3", 0.0f, 40.0, 3.0f},
        {"1.5 steps from 1 round to 2 steps", 1.0f, 24.0, 3.0f},
        {"downwards beyond the minimum stays at 0", 1.0f, -100.0, 0.0f},
        {"a click steps forward", 1.0f, 0.0, 2.0f},
        {"a click at the maximum wraps to the minimum", 3.0f, 0.0, 0.0f},
        {"3 points of travel count as a move, so no click step", 1.0f, 3.0, 1.0f},
    };
    for (const Case& c : cases) {
        Panel panel;
        panel->controls.push_back(stepped(kLowFreq, kAt, 38.0, 4, 1.0f));
        setUnitValue(panel.unit, kLowFreq, c.from);
        panel->poll();
        panel->mouseDown(inView(*panel, kAt), 1, false);
        // Left out for a click, since the release only steps when the press did not move. 3 points
        // round to no step at all, yet they still cancel the click.
        if (c.up != 0.0) panel->mouseDragged(inView(*panel, CGPoint{kAt.x, kAt.y - c.up}), false);
        panel->mouseUp();
        EXPECT_FLOAT_EQ(unitValue(panel.unit, kLowFreq), c.expected) << c.why;
    }
}

// A plain knob moves by delta / 150 of its range, so 15 gives 1 on 0..10, and Shift divides that
// by ten. A stepped knob moves at most one step per event however large the delta: -30 from 1 goes
// to 0, and 1 from the top stays at 3 instead of wrapping as a click does.
TEST(PanelInput, WheelTurnsKnobsByATenthPer15AndStepsSteppedKnobsOnWholeNotches) {
    struct Case {
        const char* why;
        Control control;
        float from;
        double delta;
        bool fine;
        float expected;
    } cases[] = {
        {"15 on a 0..10 knob is a tenth of the range", knob(kDry, kAt, 62.0, 0.0f, 10.0f, 10.0f), 0.0f, 15.0, false,
         1.0f},
        {"Shift makes it a hundredth", knob(kDry, kAt, 62.0, 0.0f, 10.0f, 10.0f), 0.0f, 15.0, true, 0.1f},
        {"negative deltas turn down, clamped", knob(kDry, kAt, 62.0, 0.0f, 10.0f, 10.0f), 0.5f, -150.0, false, 0.0f},
        {"half a notch does nothing on a stepped knob", stepped(kLowFreq, kAt, 38.0, 4, 1.0f), 1.0f, 0.5, false, 1.0f},
        {"a notch steps up", stepped(kLowFreq, kAt, 38.0, 4, 1.0f), 1.0f, 1.0, false, 2.0f},
        {"a large negative delta steps down once", stepped(kLowFreq, kAt, 38.0, 4, 1.0f), 1.0f, -30.0, false, 0.0f},
        {"stepping stops at the maximum", stepped(kLowFreq, kAt, 38.0, 4, 1.0f), 3.0f, 1.0, false, 3.0f},
        {"switches ignore the wheel", toggle(kPower, kAt), 1.0f, 50.0, false, 1.0f},
    };
    for (const Case& c : cases) {
        Panel panel;
        panel->controls.push_back(c.control);
        setUnitValue(panel.unit, c.control.param, c.from);
        panel->poll();
        // No press comes first: the wheel acts on the control under the pointer.
        panel->scroll(inView(*panel, kAt), c.delta, c.fine);
        EXPECT_FLOAT_EQ(unitValue(panel.unit, c.control.param), c.expected) << c.why;
    }
}

// The reset happens at the press and becomes the drag's new starting point: 18 points down from
// the default 10 gives 10 - 18 / 180 * 10 = 9, not 2 as it would from the old value 3.
TEST(PanelInput, DoubleClickResetsToTheDefaultAndTheDragContinuesFromThere) {
    struct Case {
        const char* why;
        int clicks;
        double up;
        float expected;
    } cases[] = {
        {"a double click resets", 2, 0.0, 10.0f},
        {"a triple click resets too", 3, 0.0, 10.0f},
        {"a drag after the reset starts from the default", 2, -18.0, 9.0f},
        {"a single click changes nothing", 1, 0.0, 3.0f},
    };
    for (const Case& c : cases) {
        Panel panel;
        panel->controls.push_back(knob(kDry, kAt, 62.0, 0.0f, 10.0f, 10.0f));
        setUnitValue(panel.unit, kDry, 3.0f);
        panel->poll();
        panel->mouseDown(inView(*panel, kAt), c.clicks, false);
        if (c.up != 0.0) panel->mouseDragged(inView(*panel, CGPoint{kAt.x, kAt.y - c.up}), false);
        // Checked before the release, which ends the hold. Index 0 is the panel's only control.
        EXPECT_EQ(panel->dragIndex, 0) << c.why << ": the control stays held until the release";
        panel->mouseUp();
        EXPECT_FLOAT_EQ(unitValue(panel.unit, kDry), c.expected) << c.why;
    }
}

// The cap has a radius of 20 around the centre. Presses 40 or 35 points away pick a position by
// angle, and presses 5 points away step forward and wrap. Three o'clock lies at 145 degrees of the
// scale, so twelve o'clock is at 55, which is 1.5 steps of about 36.7 and rounds to 2.
TEST(PanelInput, SelectorPicksByAngleOutsideTheCapAndAdvancesInsideIt) {
    constexpr CGPoint kCenter{500.0, 300.0};
    struct Case {
        const char* why;
        CGPoint press;
        float from;
        float expected;
    } cases[] = {
        {"3 o'clock: lround(145 / 36.7) = 4, clamped to 3", {540.0, 300.0}, 0.0f, 3.0f},
        {"9 o'clock: below the first position, clamped to 0", {460.0, 300.0}, 2.0f, 0.0f},
        {"12 o'clock: 1.5 positions round away from zero", {500.0, 265.0}, 0.0f, 2.0f},
        {"inside the cap steps forward", {505.0, 300.0}, 1.0f, 2.0f},
        {"inside the cap wraps from the last position", {500.0, 295.0}, 3.0f, 0.0f},
    };
    for (const Case& c : cases) {
        Panel panel;
        panel->controls.push_back(selector(kLowFreq, kCenter, 20.0, 4));
        setUnitValue(panel.unit, kLowFreq, c.from);
        panel->poll();
        panel->mouseDown(inView(*panel, c.press), 1, false);
        // A selector finishes its work at the press and holds no drag, unlike a knob.
        EXPECT_EQ(panel->dragIndex, -1) << c.why;
        panel->mouseUp();
        EXPECT_FLOAT_EQ(unitValue(panel.unit, kLowFreq), c.expected) << c.why;
    }
}

// A toggle compares its value with the midpoint of its range, 0.5 here. Strictly below goes to the
// maximum, anything else to the minimum, so 0.4 gives 1 and 0.5 gives 0.
TEST(PanelInput, ToggleGoesToTheFarEndFromItsMidpoint) {
    struct Case {
        const char* why;
        float from;
        float expected;
    } cases[] = {
        {"below the midpoint goes to the maximum", 0.4f, 1.0f},
        {"the midpoint itself goes to the minimum", 0.5f, 0.0f},
        {"on goes off", 1.0f, 0.0f},
        {"off goes on", 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        Panel panel;
        panel->controls.push_back(toggle(kPower, kAt));
        // Only the panel's idea of the value decides, so a fractional one is set on the control.
        panel->controls[0].value = c.from;
        // Off centre but inside the toggle's box, which reaches 20 points sideways and 36 up or
        // down. There is no poll before it, because that could replace the fractional value with
        // the unit's.
        panel->mouseDown(inView(*panel, CGPoint{kAt.x + 15.0, kAt.y - 30.0}), 1, false);
        panel->mouseUp();
        EXPECT_FLOAT_EQ(unitValue(panel.unit, kPower), c.expected) << c.why;
    }
}

// Control 0 counts as locked once its lock parameter reaches 0.5. A locked or hidden control does
// not swallow the press: the search goes on to the next one, and gives -1 when none is left.
TEST(PanelInput, LockedAndHiddenControlsPassThePressOn) {
    struct Case {
        const char* why;
        float power;  // the lock parameter of control 0
        bool drawerOpen;
        int expected;
    } cases[] = {
        {"unlocked: the earlier of two overlapping controls wins", 0.0f, true, 0},
        {"locked at 0.5: the next control in the vector gets it", 0.5f, true, 1},
        {"locked above: likewise", 1.0f, true, 1},
        {"locked, and the other one is in the closed drawer: none", 1.0f, false, -1},
    };
    for (const Case& c : cases) {
        Panel panel;
        Control locked = knob(kDry, kAt, 62.0, 0.0f, 10.0f, 10.0f);
        locked.lockParam = kPower;
        Control other = knob(kWet, kAt, 50.0, 0.0f, 10.0f, 5.0f);
        other.inDrawer = true;
        // Both sit at the same point, so their order in the vector decides which wins.
        panel->controls = {locked, other};
        panel->drawerOpen = c.drawerOpen;
        setUnitValue(panel.unit, kPower, c.power);
        panel->poll();
        // hit() takes panel coordinates, so the point is passed without inView().
        EXPECT_EQ(panel->hit(kAt), c.expected) << c.why;
    }
}

// Each offset is measured from the control's centre. The borders belong to the shape: a knob of
// radius 62 is hit at 68, which is 62 + 6, but not at 68.5, and a trim pot of radius 20 is hit at
// 28.
TEST(PanelInput, HitShapesFollowEachKind) {
    struct Case {
        const char* why;
        Control control;
        CGPoint offset;
        bool hits;
    } cases[] = {
        {"knob edge plus 6", knob(kDry, kAt, 62.0, 0, 10, 10), {68.0, 0.0}, true},
        {"knob beyond edge plus 6", knob(kDry, kAt, 62.0, 0, 10, 10), {68.5, 0.0}, false},
        {"trim pot edge plus 8",
         [] {
             // Built as a knob and then changed, since the helpers offer no trim pot of their own.
             auto c = knob(kDry, kAt, 20.0, 0, 10, 10);
             c.kind = ControlKind::TrimPot;
             return c;
         }(),
         {0.0, 28.0},
         true},
        {"toggle box is 20 by 36", toggle(kPower, kAt), {20.0, -36.0}, true},
        {"toggle box outside", toggle(kPower, kAt), {20.5, 0.0}, false},
        {"selector below its cap by more than radius plus 4", selector(kLowFreq, kAt, 20.0, 4), {0.0, 24.5}, false},
        {"a knob's inner radius is a hole",
         [] {
             auto c = knob(kDry, kAt, 62.0, 0, 10, 10);
             // The press 10 points from the centre falls inside this radius and so misses the
             // knob.
             c.innerRadius = 30.0;
             return c;
         }(),
         {10.0, 0.0},
         false},
        {"hidden by its predicate",
         [] {
             auto c = knob(kDry, kAt, 62.0, 0, 10, 10);
             c.visible = [](const PanelController&) { return false; };
             return c;
         }(),
         {0.0, 0.0},
         false},
    };
    for (const Case& c : cases) {
        Panel panel;
        panel->controls.push_back(c.control);
        // With a single control, a hit can only be index 0.
        EXPECT_EQ(panel->hit(CGPoint{kAt.x + c.offset.x, kAt.y + c.offset.y}), c.hits ? 0 : -1) << c.why;
    }
}

// Hot spots are searched from the last to the first, the reverse of controls, and only one action
// runs per press.
TEST(PanelInput, HotSpotsComeBeforeControlsAndTheLastEnabledOneWins) {
    struct Case {
        const char* why;
        bool secondEnabled;
        const char* expected;  // which hot spot ran; "" for none
        float dry;             // the knob under both
    } cases[] = {
        {"the later of two overlapping hot spots wins", true, "second", 3.0f},
        {"a disabled later one leaves it to the earlier", false, "first", 3.0f},
    };
    for (const Case& c : cases) {
        Panel panel;
        panel->controls.push_back(knob(kDry, kAt, 62.0, 0.0f, 10.0f, 10.0f));
        setUnitValue(panel.unit, kDry, 3.0f);
        panel->poll();
        std::string ran;
        CGPoint pressedAt{};
        const zam::ui::CGRect area{kAt.x - 10.0, kAt.y - 10.0, 20.0, 20.0};
        // The empty predicate at the end leaves this hot spot always enabled.
        panel->hotspots.push_back({area,
                                   [&](PanelController&, CGPoint p) {
                                       // Appending, not assigning, would reveal both actions
                                       // running for one press.
                                       ran += "first";
                                       pressedAt = p;
                                   },
                                   {}});
        const bool enabled = c.secondEnabled;
        panel->hotspots.push_back({area,
                                   [&](PanelController&, CGPoint p) {
                                       ran += "second";
                                       pressedAt = p;
                                   },
                                   [enabled](const PanelController&) { return enabled; }});
        // With this scale and header, the panel point (300, 300) is sent as (450, 480), so the
        // action can only receive (300, 300) if both are undone.
        panel->scale = 1.5;
        panel->headerHeight = 20.0;
        // A double click, because it would reset the knob below from 3 to 10 if the press reached
        // it.
        panel->mouseDown(inView(*panel, kAt), 2, false);
        panel->mouseUp();
        EXPECT_EQ(ran, c.expected) << c.why;
        EXPECT_DOUBLE_EQ(pressedAt.x, kAt.x) << c.why << ": the action gets panel coordinates";
        EXPECT_DOUBLE_EQ(pressedAt.y, kAt.y) << c.why;
        EXPECT_FLOAT_EQ(unitValue(panel.unit, kDry), c.dry) << c.why << ": the knob below saw nothing";
    }
}

// Returning true from the handler at the press captures the mouse, so the later drag and release
// go to it as well. Its phase argument is 0 for the press, 1 for a drag and 2 for the release.
TEST(PanelInput, AMouseHandlerThatTakesThePressGetsTheDragAndRelease) {
    Panel panel;
    panel->controls.push_back(knob(kDry, kAt, 62.0, 0.0f, 10.0f, 10.0f));
    std::vector<std::pair<int, CGPoint>> phases;
    panel->onMouse = [&](PanelController&, CGPoint p, int phase, int, bool) {
        phases.emplace_back(phase, p);
        return true;
    };
    panel->scale = 2.0;
    panel->mouseDown(inView(*panel, kAt), 1, false);
    // At scale 2 this is 100 view points of travel, but the handler must see y move by 50 panel
    // points.
    panel->mouseDragged(inView(*panel, CGPoint{kAt.x, kAt.y - 50.0}), false);
    panel->mouseUp();
    // Stops the test here on a wrong count, because the lines below index the vector.
    ASSERT_EQ(phases.size(), 3u);
    EXPECT_EQ(phases[0].first, 0);
    EXPECT_EQ(phases[1].first, 1);
    EXPECT_DOUBLE_EQ(phases[1].second.y, kAt.y - 50.0);
    EXPECT_EQ(phases[2].first, 2);
    // The release must give up the capture, or the next press would not start afresh.
    EXPECT_FALSE(panel->captured);
    EXPECT_FLOAT_EQ(unitValue(panel.unit, kDry), 10.0f) << "the knob under the press was not touched";
}
