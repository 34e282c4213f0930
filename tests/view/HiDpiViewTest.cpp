// The X11 view on a HiDPI screen: the window is points × scale × backing device pixels, the frame
// is drawn at that resolution, pointer input arrives in device pixels, pop-up menus open over
// their boxes, and a DPI change of the desktop while the window is shown resizes it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "tests/view/DesktopDpi.h"
#include "tests/view/MenuHand.h"
#include "tests/view/ViewFixture.h"
#include "ui/x11/X11PopupMenu.h"

namespace view_tests {

namespace {

constexpr int kTolerance = 8;
constexpr double kShare = 0.002;
// Small enough that the window fits the virtual screen at backing 2.
constexpr double kScale = 0.6;

class HiDpiViewTest : public GenericViewTest {
  protected:
    void SetUp() override {
        unsetenv("VELMORA_BACKING");
        GenericViewTest::SetUp();
    }
    void TearDown() override {
        GenericViewTest::TearDown();
        unsetenv("VELMORA_BACKING");
    }
    bool windowBecomes(int width, int height) {
        int w = 0, h = 0;
        const bool reached = until([&] {
            screen->size(view->window(), w, h);
            return w == width && h == height;
        });
        if (!reached) ADD_FAILURE() << w << "x" << h << " instead of " << width << "x" << height;
        return reached;
    }
};

struct BackingCase {
    const char* name;
    const char* setting;  // VELMORA_BACKING, or none
    int dpi;              // Xft.dpi of the desktop, or 0 for none
    double backing;
    int width, height;
};

TEST_F(HiDpiViewTest, WindowIsPointsTimesScaleTimesBackingAndShowsTheFrameAtThatResolution) {
    const BackingCase cases[] = {
        {"no setting, no Xft.dpi", nullptr, 0, 1.0, 720, 322},  // 536 × 0.6 = 321.6
        {"VELMORA_BACKING", "2", 0, 2.0, 1440, 643},
        {"Xft.dpi 192", nullptr, 192, 2.0, 1440, 643},
        {"Xft.dpi 144", nullptr, 144, 1.5, 1080, 482},
        {"the setting wins over Xft.dpi", "1", 192, 1.0, 720, 322},
    };
    for (const BackingCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.setting)
            setenv("VELMORA_BACKING", c.setting, 1);
        else
            unsetenv("VELMORA_BACKING");
        setDesktopDpi(screen->display(), c.dpi);
        open(kScale);
        EXPECT_DOUBLE_EQ(pc().backing, c.backing);
        EXPECT_EQ(view->width(), c.width);
        EXPECT_EQ(view->height(), c.height);
        windowBecomes(c.width, c.height);
        EXPECT_LT(differenceFromHeadless(kTolerance), kShare);
        view.reset();
    }
}

TEST_F(HiDpiViewTest, StaticLayerIsRenderedAtDeviceResolution) {
    setenv("VELMORA_BACKING", "2", 1);
    open(kScale);
    ASSERT_TRUE(pc().staticImage);
    EXPECT_EQ(pc().staticImage.pixelWidth(), 1440);
    EXPECT_EQ(pc().staticImage.pixelHeight(), 644);  // 643.2 rounded up
    save("hidpi_open");
}

TEST_F(HiDpiViewTest, ClickDragAndWheelInDevicePixelsReachTheirControls) {
    setenv("VELMORA_BACKING", "2", 1);
    open(kScale);
    ASSERT_EQ(unitValue(panel.unit, kPower), 1.0f);
    auto click = at(GenericPanel::kToggle.x, GenericPanel::kToggle.y);
    click.insert(click.end(), {"click", "1"});
    ASSERT_TRUE(input(click));
    ASSERT_TRUE(until([&] { return unitValue(panel.unit, kPower) == 0.0f; }));
    EXPECT_EQ(shownAt(40, 490), GenericPanel::kOffColor);

    setUnitValue(panel.unit, kComp, 0.0f);
    ASSERT_TRUE(until([&] { return pc().controls[1].value == 0.0f; }));
    const auto k = GenericPanel::kKnob;
    // 90 panel points are 108 device pixels here, and still half the 180-point sweep.
    ASSERT_TRUE(input(drag(at(k.x, k.y), at(k.x, k.y - 90.0))));
    ASSERT_TRUE(until([&] { return std::fabs(unitValue(panel.unit, kComp) - 5.0f) < 1e-4f; }))
        << unitValue(panel.unit, kComp);

    auto wheel = at(k.x, k.y);
    wheel.insert(wheel.end(), {"click", "4"});
    ASSERT_TRUE(input(wheel));
    ASSERT_TRUE(until([&] { return std::fabs(unitValue(panel.unit, kComp) - (5.0f + 10.0f / 150.0f)) < 1e-4f; }))
        << unitValue(panel.unit, kComp);
    EXPECT_LT(differenceFromHeadless(kTolerance), kShare);
}

TEST_F(HiDpiViewTest, PopupOpensOverItsBoxInDevicePixelsAndPicksWithTheMouse) {
    setenv("VELMORA_BACKING", "2", 1);
    open(kScale);
    ASSERT_EQ(presentPreset(panel.unit), 0);
    const Window owner = view->window();
    int menuX = -1;
    {
        MenuHand hand([&menuX, owner](Window menu) {
            Screen screen;
            Window child = 0;
            int y = 0;
            XTranslateCoordinates(screen.display(), menu, owner, 0, 0, &menuX, &y, &child);
            // Item 3 of the list, in the menu's own pixels, which follow the backing too.
            const zam::ui::PopupMetrics m{2.0};
            auto pick = moveTo(menu, 40, m.padding() + 3 * m.itemHeight() + m.itemHeight() / 2);
            pick.insert(pick.end(), {"click", "1"});
            return pick;
        });
        auto click = at(GenericPanel::kPresetBox.x + 100.0, GenericPanel::kPresetBox.y + 15.0);
        click.insert(click.end(), {"click", "1"});
        ASSERT_TRUE(input(click));
        ASSERT_TRUE(until([&] { return hand.done.load(); }));
        EXPECT_TRUE(hand.ok);
    }
    EXPECT_EQ(menuX, vx(GenericPanel::kPresetBox.x));
    ASSERT_TRUE(until([&] { return presentPreset(panel.unit) == 3; }));
}

TEST_F(HiDpiViewTest, DesktopDpiChangeWhileShownResizesTheWindowAndRedrawsSharp) {
    open(kScale);
    ASSERT_EQ(view->width(), 720);
    setDesktopDpi(screen->display(), 192);
    ASSERT_TRUE(windowBecomes(1440, 643));
    EXPECT_DOUBLE_EQ(pc().backing, 2.0);
    EXPECT_LT(differenceFromHeadless(kTolerance), kShare);
    EXPECT_EQ(pc().staticImage.pixelWidth(), 1440) << "the static layer was not rendered again";

    // Another resource changing leaves the size alone; the DPI going back restores it.
    setDesktopDpi(screen->display(), 192);
    setDesktopDpi(screen->display(), 96);
    ASSERT_TRUE(windowBecomes(720, 322));
    EXPECT_LT(differenceFromHeadless(kTolerance), kShare);
}

TEST_F(HiDpiViewTest, EmbeddedViewTellsItsHostTheNewDeviceSizeOnADpiChange) {
    const Window parent = openEmbedded(kScale, 1500, 800);
    setDesktopDpi(screen->display(), 192);
    ASSERT_TRUE(until([&] { return hookedWidth == 1440 && hookedHeight == 643; }))
        << hookedWidth << "x" << hookedHeight;
    windowBecomes(1440, 643);
    view.reset();
    XDestroyWindow(screen->display(), parent);
}

}  // namespace

}  // namespace view_tests
