// The X11 view around a generic panel: window size, input, resizing, pop-up menu, repaint
// discipline and lifecycle, each checked on the unit and on the screen.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "platform/MainQueue.h"
#include "tests/view/MenuHand.h"
#include "tests/view/ViewFixture.h"
#include "ui/x11/X11PopupMenu.h"

namespace view_tests {

namespace {
constexpr int kTolerance = 8;
// Upper bound for the result of differenceFromHeadless: the screen has to match the headless frame
// closely, not exactly.
constexpr double kShare = 0.002;
}  // namespace

TEST_F(GenericViewTest, WindowTakesTheRoundedPanelSizeAndShowsTheHeadlessFrame) {
    open(0.8);
    int w = 0, h = 0;
    screen->size(view->window(), w, h);
    EXPECT_EQ(w, 960);
    EXPECT_EQ(h, 429);  // 536 × 0.8 = 428.8
    EXPECT_LT(differenceFromHeadless(kTolerance), kShare);
    save("generic_open");
}

// The panel opens with POWER at 1, so a single click has to bring it to 0. Panel point (40, 490)
// is the centre of kSwatch: 20 + 40 / 2 and 470 + 40 / 2.
TEST_F(GenericViewTest, ClickOnToggleFlipsPowerOnUnitAndScreen) {
    open();
    ASSERT_EQ(unitValue(panel.unit, kPower), 1.0f);
    EXPECT_EQ(shownAt(40, 490), GenericPanel::kOnColor);
    auto click = at(GenericPanel::kToggle.x, GenericPanel::kToggle.y);
    click.insert(click.end(), {"click", "1"});
    ASSERT_TRUE(input(click));
    ASSERT_TRUE(until([&] { return unitValue(panel.unit, kPower) == 0.0f; }));
    EXPECT_EQ(shownAt(40, 490), GenericPanel::kOffColor);
    EXPECT_LT(differenceFromHeadless(kTolerance), kShare);
}

TEST_F(GenericViewTest, DragUpByNinetyPanelPointsSetsHalfRangeAndShiftIsFine) {
    open(0.8);
    setUnitValue(panel.unit, kComp, 0.0f);
    // The unit is written directly, so wait until the controller has taken the value over;
    // otherwise the drag could start from the old one.
    ASSERT_TRUE(until([&] { return pc().controls[1].value == 0.0f; }));
    const auto k = GenericPanel::kKnob;
    // 72 pixels at scale 0.8 are 90 panel points: half of the 180-point sweep.
    ASSERT_TRUE(input(drag(at(k.x, k.y), at(k.x, k.y - 90.0))));
    // Half of the range 0 to 10 is 5; the tolerance leaves room for float rounding.
    ASSERT_TRUE(until([&] { return std::fabs(unitValue(panel.unit, kComp) - 5.0f) < 1e-4f; }))
        << unitValue(panel.unit, kComp);
    EXPECT_LT(differenceFromHeadless(kTolerance), kShare);

    setUnitValue(panel.unit, kComp, 0.0f);
    ASSERT_TRUE(until([&] { return pc().controls[1].value == 0.0f; }));
    // Pressed elsewhere on the knob, so the press is not taken for a double click.
    std::vector<std::string> fine = {"keydown", "shift"};
    // 20 points right of the centre is still inside the knob's radius of 60. Shift goes down
    // before the button and comes up after it, so the whole drag is a fine one.
    const auto start = at(k.x + 20.0, k.y), end = at(k.x + 20.0, k.y - 90.0);
    fine.insert(fine.end(), start.begin(), start.end());
    fine.insert(fine.end(), {"mousedown", "1"});
    fine.insert(fine.end(), end.begin(), end.end());
    fine.insert(fine.end(), {"mouseup", "1", "keyup", "shift"});
    ASSERT_TRUE(input(fine));
    // The same 90 points now give 0.5625 instead of 5: 10 × 90 / 1600, as if the full range took
    // 1600 points rather than 180.
    ASSERT_TRUE(until([&] { return std::fabs(unitValue(panel.unit, kComp) - 0.5625f) < 1e-4f; }))
        << unitValue(panel.unit, kComp);
}

// Both click counts must end at the knob's default of 4, so the third click of a triple must not
// undo or change what the second did.
TEST_F(GenericViewTest, DoubleAndTripleClickResetToDefault) {
    open();
    for (const char* repeat : {"2", "3"}) {
        // Set again on each pass, so that reaching 4 is the result of this pass's clicks and not
        // left over from the one before.
        setUnitValue(panel.unit, kComp, 9.0f);
        ASSERT_TRUE(until([&] { return pc().controls[1].value == 9.0f; }));
        auto clicks = at(GenericPanel::kKnob.x, GenericPanel::kKnob.y);
        clicks.insert(clicks.end(), {"click", "--repeat", repeat, "--delay", "60", "1"});
        ASSERT_TRUE(input(clicks));
        ASSERT_TRUE(until([&] { return unitValue(panel.unit, kComp) == 4.0f; })) << repeat;
    }
}

TEST_F(GenericViewTest, WheelNotchMovesOneHundredFiftiethOfTheRange) {
    open();
    setUnitValue(panel.unit, kComp, 0.0f);
    ASSERT_TRUE(until([&] { return pc().controls[1].value == 0.0f; }));
    auto wheel = at(GenericPanel::kKnob.x, GenericPanel::kKnob.y);
    wheel.insert(wheel.end(), {"click", "4"});
    ASSERT_TRUE(input(wheel));
    // A line notch reaches the controller as delta 1.0: 1/150 of the range.
    ASSERT_TRUE(until([&] { return std::fabs(unitValue(panel.unit, kComp) - 10.0f / 150.0f) < 1e-4f; }))
        << unitValue(panel.unit, kComp);
    // Buttons 4 and 5 are the wheel's up and down. Two notches down from 0.0667 would give
    // -0.0667, so the value has to stop at exactly 0, the low end of the range.
    auto down = at(GenericPanel::kKnob.x, GenericPanel::kKnob.y);
    down.insert(down.end(), {"click", "5", "click", "5"});
    ASSERT_TRUE(input(down));
    ASSERT_TRUE(until([&] { return unitValue(panel.unit, kComp) == 0.0f; })) << unitValue(panel.unit, kComp);
}

TEST_F(GenericViewTest, RightButtonIsNotForwardedUnlessRightDragIsSet) {
    open();
    setUnitValue(panel.unit, kComp, 0.0f);
    ASSERT_TRUE(until([&] { return pc().controls[1].value == 0.0f; }));
    const auto k = GenericPanel::kKnob;
    // Kept as one list because the same events are sent twice: first with rightDrag unset, when
    // they must change nothing, then with it set, when they must act as a drag.
    auto rightDrag = at(k.x, k.y);
    rightDrag.insert(rightDrag.end(), {"mousedown", "3"});
    const auto up = at(k.x, k.y - 90.0);
    rightDrag.insert(rightDrag.end(), up.begin(), up.end());
    rightDrag.insert(rightDrag.end(), {"mouseup", "3"});
    ASSERT_TRUE(input(rightDrag));
    // A left click elsewhere proves the right-button events were all handled by then.
    auto probe = at(600, 480);
    probe.insert(probe.end(), {"click", "1"});
    ASSERT_TRUE(input(probe));
    // The probe point (600, 480) lies outside both controls and both hotspots, so the click itself
    // can't alter COMP. A frame drawn after it shows that the view has got this far.
    const long frames = view->drawCount();
    ASSERT_TRUE(until([&] { return view->drawCount() > frames; }));
    EXPECT_EQ(unitValue(panel.unit, kComp), 0.0f);
    EXPECT_FALSE(pc().rightActive);

    // Now the same 90-point drag moves COMP from 0 to 5, and rightActive must be false again once
    // the button is released.
    pc().rightDrag = true;
    ASSERT_TRUE(input(rightDrag));
    ASSERT_TRUE(until([&] { return std::fabs(unitValue(panel.unit, kComp) - 5.0f) < 1e-4f; }));
    EXPECT_FALSE(pc().rightActive);
}

TEST_F(GenericViewTest, DrawerButtonResizesTheWindowBothWays) {
    open(0.8);
    // The centre of kDrawerButton. The button keeps its place when the drawer opens, so the same
    // click also closes it.
    auto click = at(60, 35);
    click.insert(click.end(), {"click", "1"});
    int w = 0, h = 0;
    ASSERT_TRUE(input(click));
    // The drawer adds 170 points to the height: (536 + 170) × 0.8 = 564.8, rounded to 565. The
    // width stays at 960.
    ASSERT_TRUE(until([&] {
        screen->size(view->window(), w, h);
        return h == 565;
    })) << h;
    EXPECT_EQ(w, 960);
    EXPECT_TRUE(pc().drawerOpen);
    EXPECT_LT(differenceFromHeadless(kTolerance), kShare);
    save("generic_drawer");
    ASSERT_TRUE(input(click));
    ASSERT_TRUE(until([&] {
        screen->size(view->window(), w, h);
        return h == 429;
    })) << h;
    EXPECT_FALSE(pc().drawerOpen);
}

TEST_F(GenericViewTest, GripDragScalesTheWindow) {
    // The press is given in window pixels, not panel points: (955, 424) / 0.8 is (1193.75, 530),
    // inside the corner that starts at (1182, 518).
    open(0.8);
    // The grip is the panel's bottom-right 18-point corner.
    ASSERT_TRUE(input(drag(moveTo(view->window(), 955, 424), moveTo(view->window(), 955 + 96, 424))));
    int w = 0, h = 0;
    // 96 pixels right: 0.8 + 96 / 1200 = 0.88, so 1056 × 472.
    ASSERT_TRUE(until([&] {
        screen->size(view->window(), w, h);
        return w == 1056 && h == 472;
    })) << w
        << "x" << h;
    EXPECT_NEAR(pc().scale, 0.88, 1e-9);
    EXPECT_LT(differenceFromHeadless(kTolerance), kShare);
}

TEST_F(GenericViewTest, PopupPicksAPresetWithTheMouse) {
    open();
    ASSERT_EQ(presentPreset(panel.unit), 0);
    {
        // Created before the click, because the click opens the menu that the hand acts on.
        MenuHand hand([](Window menu) {
            // Item 3 of the list, in the menu's own pixels.
            const zam::ui::PopupMetrics m{1.0};
            auto pick = moveTo(menu, 40, m.padding() + 3 * m.itemHeight() + m.itemHeight() / 2);
            pick.insert(pick.end(), {"click", "1"});
            return pick;
        });
        // Panel point (500, 35) is inside kPresetBox, which spans 400 to 640 across and 20 to 50
        // down.
        auto click = at(500, 35);
        click.insert(click.end(), {"click", "1"});
        ASSERT_TRUE(input(click));
        // Also stops when the hand is done, so a failed pick goes on to the check of hand.ok
        // instead of only timing out here. The next wait makes sure that ok is read after the hand
        // has finished.
        ASSERT_TRUE(until([&] { return presentPreset(panel.unit) == 3 || hand.done; }));
        ASSERT_TRUE(until([&] { return hand.done.load(); }));
        EXPECT_TRUE(hand.ok);
    }
    ASSERT_TRUE(until([&] { return presentPreset(panel.unit) == 3; }));
    EXPECT_EQ(screen->popup(), 0u);
}

TEST_F(GenericViewTest, PopupKeyboardMovesFromTheCurrentItemAndEscapeKeepsIt) {
    open();
    {
        MenuHand hand([](Window) { return std::vector<std::string>{"key", "Down", "Down", "Return"}; });
        auto click = at(500, 35);
        click.insert(click.end(), {"click", "1"});
        ASSERT_TRUE(input(click));
        ASSERT_TRUE(until([&] { return hand.done.load(); }));
    }
    // The menu starts at the current preset 0, so two steps down and Return pick preset 2.
    ASSERT_TRUE(until([&] { return presentPreset(panel.unit) == 2; }));
    {
        // Down moves the highlight off preset 2, so the preset staying at 2 shows that Escape
        // discards the move.
        MenuHand hand([](Window) { return std::vector<std::string>{"key", "Down", "Escape"}; });
        auto click = at(500, 35);
        click.insert(click.end(), {"click", "1"});
        ASSERT_TRUE(input(click));
        // A dismissed menu changes no preset to wait for, so the end is recognised by the popup
        // window being gone.
        ASSERT_TRUE(until([&] { return hand.done.load() && screen->popup() == 0; }));
    }
    EXPECT_EQ(presentPreset(panel.unit), 2);
    {
        // A click outside the menu dismisses it.
        MenuHand hand([](Window) { return std::vector<std::string>{"mousemove", "1500", "1100", "click", "1"}; });
        auto click = at(500, 35);
        click.insert(click.end(), {"click", "1"});
        ASSERT_TRUE(input(click));
        ASSERT_TRUE(until([&] { return hand.done.load() && screen->popup() == 0; }));
    }
    EXPECT_EQ(presentPreset(panel.unit), 2);
}

TEST_F(GenericViewTest, IdlePanelIsNotRepaintedButAHostChangeIs) {
    open();
    // Lets the first polls pass, so frames that belong to opening the window are not counted as
    // idle repaints.
    ASSERT_TRUE(until([&] { return panel.polls > 3; }));
    const long frames = view->drawCount();
    const int polls = panel.polls;
    // Nothing changing: the timer keeps polling at 30 Hz, nothing is painted. Twenty-five polls
    // take 23 intervals at least, however busy the machine.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(until([&] { return panel.polls - polls >= 25; }));
    // 23 intervals of 33.3 ms are about 767 ms, so 750 leaves a small margin. A faster timer would
    // fail here.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(750));
    EXPECT_EQ(view->drawCount(), frames);

    // Changed on the unit without any input to the view, so the new frame can only come from the
    // view noticing the value itself.
    setUnitValue(panel.unit, kPower, 0.0f);
    ASSERT_TRUE(until([&] { return view->drawCount() > frames; }));
    EXPECT_EQ(shownAt(40, 490), GenericPanel::kOffColor);
}

TEST_F(GenericViewTest, ExposeIsAnsweredFromTheLastFrame) {
    open();
    const long frames = view->drawCount();
    // A width and height of 0 clear the whole window, and True asks the server for Expose events.
    // The panel's picture is gone from the screen until the view puts it back.
    XClearArea(screen->display(), view->window(), 0, 0, 0, 0, True);
    XSync(screen->display(), False);
    settle();
    // The count must not move while the picture is complete again, which means the view copied its
    // last frame and did not run the panel's drawing.
    EXPECT_EQ(view->drawCount(), frames);
    EXPECT_LT(differenceFromHeadless(kTolerance), kShare);
}

TEST_F(GenericViewTest, UnmapStopsTheTimerAndCallsOnCloseOnceAndDestroyCallsItAgain) {
    open();
    XUnmapWindow(screen->display(), view->window());
    XSync(screen->display(), False);
    ASSERT_TRUE(until([&] { return panel.closes == 1; }));
    const int polls = panel.polls;
    // The condition is always false, so this keeps the loop running for the full time limit; a
    // timer still active would raise the poll count.
    until([] { return false; }, 300);
    EXPECT_EQ(panel.polls, polls);
    XMapWindow(screen->display(), view->window());
    XSync(screen->display(), False);
    // Mapping the window again has to restart the polling, without a further call of onClose.
    ASSERT_TRUE(until([&] { return panel.polls > polls + 2; }));
    EXPECT_EQ(panel.closes, 1);
    // Destroying the view counts as a second close, so onClose must tolerate being called more
    // than once.
    view.reset();
    EXPECT_EQ(panel.closes, 2);
}

TEST_F(GenericViewTest, EmbeddedViewIsAChildAndTellsTheHostItsNewSize) {
    Display* host = screen->display();
    const Window parent = openEmbedded(0.8, 1200, 800);
    Window root = 0, found = 0, *children = nullptr;
    unsigned count = 0;
    XQueryTree(host, view->window(), &root, &found, &children, &count);
    // XQueryTree allocates the list of children, which the caller has to free; it is null when
    // there are none.
    if (children) XFree(children);
    EXPECT_EQ(found, parent);
    auto click = at(60, 35);
    click.insert(click.end(), {"click", "1"});
    ASSERT_TRUE(input(click));
    // The size is read from what the host was told, not from the window: 706 × 0.8 = 564.8, so
    // 565.
    ASSERT_TRUE(until([&] { return hookedHeight == 565; }));
    EXPECT_EQ(hookedWidth, 960);
    // The host destroying its window ends the view.
    XDestroyWindow(host, parent);
    XSync(host, False);
    ASSERT_TRUE(until([&] { return view->closed(); }));
    // Destroying the parent destroys the child window with it; from then on idle() reports the end
    // as -1.
    EXPECT_EQ(view->idle(), -1);
}

TEST_F(GenericViewTest, WindowManagerCloseEndsTheOwnLoop) {
    open();
    Display* d = screen->display();
    // Builds the message a window manager sends for its close button: WM_PROTOCOLS with
    // WM_DELETE_WINDOW as the first of the 32-bit values. Atoms belong to the server, so those
    // interned on this connection mean the same to the view.
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = view->window();
    close.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    // With an empty event mask the server delivers the event to the client that created the
    // window, which is the view.
    XSendEvent(d, view->window(), False, NoEventMask, &close);
    XSync(d, False);
    view->run();  // returns once the close arrives
    EXPECT_TRUE(view->closed());
}

TEST_F(GenericViewTest, MainQueueWorkRunsOnTheViewLoop) {
    open();
    // Starts as the id of no thread, so the comparison at the end also fails if the work did not
    // run.
    std::thread::id ranOn;
    // The posted function is a plain function pointer and can't capture, so it gets what it needs
    // through this struct. The struct lives on the test's stack and has to last until run() has
    // executed the work.
    struct Work {
        X11View* view;
        std::thread::id* ranOn;
    } work{view.get(), &ranOn};
    std::thread poster([&] {
        dispatch_async_f(dispatch_get_main_queue(), &work, [](void* context) {
            auto* w = static_cast<Work*>(context);
            *w->ranOn = std::this_thread::get_id();
            w->view->close();
        });
    });
    // Joined before the loop starts, so the work is already queued from another thread when run()
    // begins. The work closes the view, which is what lets run() return.
    poster.join();
    view->run();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

}  // namespace view_tests
