/*
 * Mouse events are sent to the controller in view coordinates, and the tests check the resulting
 * scale, the resize callback and what reaches the settings store. A drag on the grip changes the
 * scale live but is stored only on release; a double click resets it; the drawer toggle stores its
 * flag immediately. The store is shared by all panels in the process, so tests prepare the keys
 * before constructing a panel and look for the effect in the store or in a second panel.
 */
#include <gtest/gtest.h>

#include "tests/ui/controller/Panel.h"
#include "ui/settings/Settings.h"

using namespace panel_tests;
using zam::ui::Settings;

namespace {

constexpr const char* kScaleKey = "ZAMBRO.velmora.uiScale";
constexpr const char* kDrawerKey = "ZAMBRO.velmora.drawerOpen";

// This plug-in's panel: scale and drawer as its build leaves them.
void productPanel(Panel& panel, double scale) {
    // Written straight to the field after construction, so a stored scale read by the constructor
    // has no influence on these tests.
    panel->scale = scale;
    panel->minScale = 0.55;
    panel->drawerHeight = 170.0;
}

// A point inside the grip square, in view coordinates.
CGPoint gripPoint(const PanelController& pc) { return inView(pc, CGPoint{pc.size.width - 6.0, pc.bodyHeight() - 6.0}); }

}  // namespace

// Movement in view points is divided by the panel width: 120 / 1200 = 0.1, so 0.8 becomes 0.9.
// Vertical movement is first multiplied by 1200 / 536, so 120 down adds about 0.224. With 120
// right and 30 down, 30 counts as 67 and the horizontal part wins. The comparison is by magnitude,
// otherwise -2000 against 0 would not shrink the panel.
TEST(PanelScale, GripDragScalesByTheLargerMovementAndIsSavedOnRelease) {
    struct Case {
        const char* why;
        double dx, dy;  // view points
        double expected;
        int resizes;
    } cases[] = {
        {"120 right from 0.8", 120.0, 0.0, 0.9, 1},
        {"120 down, weighted by the aspect ratio", 0.0, 120.0, 0.8 + 120.0 * (1200.0 / 536.0) / 1200.0, 1},
        {"the larger of the two wins", 120.0, 30.0, 0.9, 1},
        {"far left stops at the panel's minimum", -2000.0, 0.0, 0.55, 1},
        {"far right stops at 2", 3000.0, 0.0, 2.0, 1},
        {"far down stops at 2", 0.0, 3000.0, 2.0, 1},
        {"under 0.004 is not applied", 4.0, 0.0, 0.8, 0},
    };
    for (const Case& c : cases) {
        // Zero is a marker that no scale can equal, so a write during the drag or on release can
        // be recognised.
        Settings::shared().setDouble(kScaleKey, 0.0);
        Panel panel;
        productPanel(panel, 0.8);
        int resizes = 0;
        panel->onResize = [&] { ++resizes; };
        const CGPoint from = gripPoint(*panel);
        panel->mouseDown(from, 1, false);
        EXPECT_TRUE(panel->resizing) << c.why;
        panel->mouseDragged({from.x + c.dx, from.y + c.dy}, false);
        EXPECT_NEAR(panel->scale, c.expected, 1e-12) << c.why;
        EXPECT_EQ(resizes, c.resizes) << c.why;
        EXPECT_DOUBLE_EQ(Settings::shared().getDouble(kScaleKey), 0.0) << c.why << ": nothing saved while dragging";
        panel->mouseUp();
        EXPECT_FALSE(panel->resizing) << c.why;
        EXPECT_DOUBLE_EQ(Settings::shared().getDouble(kScaleKey), panel->scale) << c.why;
    }
    // Ties the formula to a plain number: the exact result is about 1.02388.
    EXPECT_NEAR(0.8 + 120.0 * (1200.0 / 536.0) / 1200.0, 1.024, 0.0005);
}

TEST(PanelScale, DoubleClickOnTheGripResetsToOneAndAlwaysSaves) {
    struct Case {
        const char* why;
        double from;
        double minScale;
        double expected;
        int resizes;
    } cases[] = {
        {"from 0.8 to 1", 0.8, 0.55, 1.0, 1},
        {"already at 1: no resize, still saved", 1.0, 0.55, 1.0, 0},
        {"a panel whose minimum exceeds 1 resets to its minimum", 0.8, 1.25, 1.25, 1},
    };
    // The target is the larger of 1 and the panel's minimum. The marker 0 in the store shows that
    // the value is written even when the scale was already 1 and onResize is not called.
    for (const Case& c : cases) {
        Settings::shared().setDouble(kScaleKey, 0.0);
        Panel panel;
        productPanel(panel, c.from);
        panel->minScale = c.minScale;
        int resizes = 0;
        panel->onResize = [&] { ++resizes; };
        panel->mouseDown(gripPoint(*panel), 2, false);
        // The second click must not start a drag, or later mouse movement would change the scale
        // that was just reset.
        EXPECT_FALSE(panel->resizing) << c.why;
        panel->mouseUp();
        EXPECT_DOUBLE_EQ(panel->scale, c.expected) << c.why;
        EXPECT_EQ(resizes, c.resizes) << c.why;
        EXPECT_DOUBLE_EQ(Settings::shared().getDouble(kScaleKey), c.expected) << c.why;
    }
}

TEST(PanelScale, TheGripFollowsTheDrawer) {
    struct Case {
        const char* why;
        bool drawerOpen;
        double panelY;
        bool grip;
    } cases[] = {
        {"closed: the body's bottom corner", false, 530.0, true},
        {"open: that point is inside the drawer, not the grip", true, 530.0, false},
        {"open: the drawer's bottom corner", true, 700.0, true},
    };
    // The body ends at 536 with the drawer closed and at 536 + 170 = 706 with it open, so 530 and
    // 700 are each 6 points above the matching edge.
    for (const Case& c : cases) {
        Panel panel;
        productPanel(panel, 0.8);
        panel->drawerOpen = c.drawerOpen;
        panel->mouseDown(inView(*panel, CGPoint{1195.0, c.panelY}), 1, false);
        EXPECT_EQ(panel->resizing, c.grip) << c.why;
        panel->mouseUp();
    }
}

// Both bounds are included, and a value outside them is replaced by 1 rather than clamped. The
// check ignores minScale: 0.4 is accepted although the minimum at that point is 0.75.
TEST(PanelScale, TheConstructorTakesAStoredScaleOnlyBetween04And2) {
    struct Case {
        const char* why;
        double stored;  // 0: absent
        double expected;
    } cases[] = {
        {"too small: the default", 0.3, 1.0}, {"too large: the default", 2.5, 1.0}, {"in range", 1.7, 1.7},
        {"the lower bound", 0.4, 0.4},        {"the upper bound", 2.0, 2.0},        {"absent: the default", 0.0, 1.0},
    };
    for (const Case& c : cases) {
        // The key is removed rather than set to zero, so this case covers a missing entry.
        if (c.stored == 0.0)
            Settings::shared().remove(kScaleKey);
        else
            Settings::shared().setDouble(kScaleKey, c.stored);
        Panel panel;
        EXPECT_DOUBLE_EQ(panel->scale, c.expected) << c.why;
        EXPECT_DOUBLE_EQ(panel->minScale, 0.75) << c.why;
    }
    Settings::shared().remove(kScaleKey);
}

TEST(PanelDrawer, ToggleStoresTheStateDropsTheStaticLayerAndResizes) {
    Settings::shared().remove(kDrawerKey);
    Panel first;
    first->loadDrawerState();
    EXPECT_FALSE(first->drawerOpen) << "absent reads as closed";
    int resizes = 0;
    first->onResize = [&] { ++resizes; };
    // An empty painter is enough: without one no static layer is created, and there would be
    // nothing for the toggle to drop.
    first->paintStatic = [](PanelController&) {};
    // The sequence ends with the drawer open, so the second panel below must read a stored true,
    // which differs from its closed default.
    for (bool expected : {true, false, true}) {
        first->renderStatic();
        ASSERT_TRUE(first->staticImage);
        first->toggleDrawer();
        EXPECT_EQ(first->drawerOpen, expected);
        EXPECT_EQ(Settings::shared().getBool(kDrawerKey), expected);
        EXPECT_FALSE(first->staticImage) << "the static layer covers the drawer";
    }
    EXPECT_EQ(resizes, 3);
    EXPECT_EQ(first->key("drawerOpen"), kDrawerKey);

    Panel next;
    EXPECT_FALSE(next->drawerOpen) << "read only when the panel asks";
    next->loadDrawerState();
    EXPECT_TRUE(next->drawerOpen);
    Settings::shared().remove(kDrawerKey);
}
