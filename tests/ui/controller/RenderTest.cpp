/*
 * Whole frames are rendered off screen and judged by their pixels, or by comparing two frames that
 * differ in one setting. A frame is built from a cached static layer, an underlay, the controls
 * and an overlay; painter callbacks that count or log show when each part runs. The cached layer
 * depends on scale, backing and the drawer flag, so several tests change one of these and watch
 * for a repaint. Frame pixels are panel points times the scale, while the cached bitmap is also
 * multiplied by the backing factor. The theme is global state, so a change to it has to be undone
 * after the frame.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/ui/controller/Panel.h"
#include "ui/drawing/Theme.h"

using namespace panel_tests;

namespace {

// A static layer that counts its paints: dark grey body with a red square at the top left.
void countingStatic(Panel& panel, int& paints) {
    panel->paintStatic = [&paints](PanelController& pc) {
        ++paints;
        cairo_t* cr = zam::ui::cg();
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        cairo_rectangle(cr, 0.0, 0.0, pc.size.width, pc.bodyHeight());
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1.0, 0.0, 0.0);
        cairo_rectangle(cr, 0.0, 0.0, 10.0, 10.0);
        cairo_fill(cr);
    };
}

// A control kind this framework does not know: it draws nothing, so only the shade shows.
Control blankControl(CGPoint center, double radius) {
    Control c = knob(kDry, center, radius, 0.0f, 10.0f, 10.0f);
    c.kind = static_cast<ControlKind>(9);
    return c;
}

}  // namespace

// The body is 1200 x 536 points, or 706 high with the 170-point drawer open. At 0.8 x 2 = 1.6 that
// gives 1920 x 857.6, so 858 rows; open, 1129.6 becomes 1130. At 1.024 the width 1228.8 becomes
// 1229 and the height 722.9 becomes 723. Rounding down would cut off the last partial row or
// column.
TEST(FrameRenderer, TheStaticBitmapIsScaleTimesBackingRoundedUp) {
    struct Case {
        const char* why;
        double scale, backing;
        bool drawerOpen;
        int wide, high;
    } cases[] = {
        {"0.8 on a Retina screen, drawer closed", 0.8, 2.0, false, 1920, 858},
        {"0.8 on a Retina screen, drawer open", 0.8, 2.0, true, 1920, 1130},
        {"1.0 on a plain screen", 1.0, 1.0, false, 1200, 536},
        {"1.024 on a plain screen rounds up", 1.024, 1.0, true, 1229, 723},
    };
    for (const Case& c : cases) {
        Panel panel;
        int paints = 0;
        countingStatic(panel, paints);
        panel->scale = c.scale;
        panel->backing = c.backing;
        panel->drawerHeight = 170.0;
        panel->drawerOpen = c.drawerOpen;
        renderFrame(*panel);
        ASSERT_TRUE(panel->staticImage) << c.why;
        EXPECT_EQ(panel->staticImage.pixelWidth(), c.wide) << c.why;
        EXPECT_EQ(panel->staticImage.pixelHeight(), c.high) << c.why;
        // The image reports its size in points regardless of its resolution, so drawing it needs
        // no knowledge of the scale or backing it was made for.
        EXPECT_DOUBLE_EQ(panel->staticImage.width(), 1200.0) << c.why << ": points";
        EXPECT_DOUBLE_EQ(panel->staticImage.height(), c.drawerOpen ? 706.0 : 536.0) << c.why;
    }
}

// The steps run in sequence on one panel, and paintsAfterFrame is the running total, not the count
// for that step. Inserting or reordering a step therefore shifts the numbers that follow.
TEST(FrameRenderer, TheStaticLayerIsPaintedOnlyWhenScaleBackingOrDrawerChangeOrItIsDropped) {
    struct Step {
        const char* why;
        std::function<void(PanelController&)> change;
        int paintsAfterFrame;
    } steps[] = {
        {"the first frame paints it", [](PanelController&) {}, 1},
        {"a frame with nothing changed reuses it", [](PanelController&) {}, 1},
        {"values and polls change nothing",
         [](PanelController& pc) {
             pc.poll();
             pc.controls[0].value = 3.0f;
         },
         1},
        {"backing 2 to 1 repaints once", [](PanelController& pc) { pc.backing = 1.0; }, 2},
        {"and not again", [](PanelController&) {}, 2},
        {"a drawer toggle repaints once", [](PanelController& pc) { pc.toggleDrawer(); }, 3},
        {"and not again", [](PanelController&) {}, 3},
        {"the drawer flag alone counts too", [](PanelController& pc) { pc.drawerOpen = !pc.drawerOpen; }, 4},
        {"a scale change repaints once", [](PanelController& pc) { pc.scale = 1.25; }, 5},
        {"and not again", [](PanelController&) {}, 5},
        {"dropping the image repaints once", [](PanelController& pc) { pc.staticImage = {}; }, 6},
        {"and not again", [](PanelController&) {}, 6},
    };
    Panel panel;
    int paints = 0;
    countingStatic(panel, paints);
    panel->drawerHeight = 170.0;
    panel->controls.push_back(knob(kDry, {300.0, 300.0}, 62.0, 0.0f, 10.0f, 10.0f));
    panel->controls[0].visible = [](const PanelController&) { return false; };
    for (const Step& s : steps) {
        s.change(*panel);
        renderFrame(*panel);
        EXPECT_EQ(paints, s.paintsAfterFrame) << s.why;
    }
}

TEST(FrameRenderer, TheStaticLayerIsBlittedUprightBelowTheHeader) {
    struct Case {
        const char* why;
        double headerHeight;
        bool withStatic;
    } cases[] = {
        {"no header: the layer's top left at the frame's", 0.0, true},
        {"a header band pushes the layer down", 36.0, true},
        {"no static painter: no layer", 0.0, false},
    };
    for (const Case& c : cases) {
        Panel panel;
        int paints = 0;
        if (c.withStatic) countingStatic(panel, paints);
        panel->scale = 1.0;
        // The layer is cached at twice the frame's resolution here, so it must be scaled back down
        // when drawn. Copied pixel for pixel, the red square would cover 20 pixels and reach the
        // grey sample at 15.
        panel->backing = 2.0;
        panel->headerHeight = c.headerHeight;
        const auto frame = renderFrame(*panel);
        const int top = static_cast<int>(c.headerHeight);
        // The red sample lies 5 points inside the 10-point square and the grey one 5 points beyond
        // it, both measured from the header's lower edge. A layer drawn upside down would have the
        // red square at the bottom. Grey is 0.2 x 255 = 51.
        const auto red = frame->at(5, top + 5), grey = frame->at(15, top + 15);
        if (c.withStatic) {
            EXPECT_EQ(red.r, 255) << c.why;
            EXPECT_EQ(red.g, 0) << c.why;
            EXPECT_NEAR(grey.r, 51, 1) << c.why;
        } else {
            EXPECT_EQ(red.r, 0) << c.why;
            EXPECT_FALSE(panel->staticImage) << c.why;
        }
        EXPECT_EQ(paints, c.withStatic ? 1 : 0) << c.why;
    }
}

TEST(FrameRenderer, TheHeaderBandIsAGradientWithARuleAndTheBrandTexts) {
    Panel panel;
    panel->headerHeight = 36.0;
    const auto frame = renderFrame(*panel);
    // The band covers rows 0 to 35, so row 35 is the last one. Column 600 is the middle of the
    // panel, away from the brand texts on the left.
    const auto top = frame->at(600, 0), rule = frame->at(600, 35);
    EXPECT_NEAR(top.r, 34, 1);
    EXPECT_NEAR(top.b, 38, 1);
    EXPECT_LE(rule.r, 5) << "the last row is darkened to 20 percent";
    // The scan takes the brightest red value in the text area rather than testing fixed pixels, so
    // it does not depend on exact glyph shapes. The limit of 120 is far above the 34 of the
    // gradient's top.
    int brightest = 0;
    for (int y = 8; y < 28; ++y)
        for (int x = 30; x < 170; ++x) brightest = std::max(brightest, frame->at(x, y).r);
    EXPECT_GT(brightest, 120) << "the brand texts are drawn in light colours";
}

TEST(FrameRenderer, TheGripIsWhiteWithTheDrawerOpenAndSilkWithItClosed) {
    struct Case {
        const char* why;
        bool drawerOpen;
        int r, g, b;
    } cases[] = {
        {"open: white at 0.35", true, 89, 89, 89},
        {"closed: silk at 0.35", false, 82, 78, 69},
    };
    // The colours are blended over black: white gives 0.35 x 255 = 89. The drawer adds its 40
    // points to the body height, so the sampled row moves from 4 x 52 = 208 when closed to 4 x 92
    // = 368 when open.
    for (const Case& c : cases) {
        Panel panel;
        panel->size = {100.0, 60.0};
        panel->drawerHeight = 40.0;
        panel->drawerOpen = c.drawerOpen;
        panel->scale = 4.0;  // the 1-point lines cover whole pixels
        const auto frame = renderFrame(*panel);
        // The middle of the longest line, (W - 8, B - 8).
        const int x = static_cast<int>(4.0 * (100.0 - 8.0));
        const int y = static_cast<int>(4.0 * (panel->bodyHeight() - 8.0));
        const auto p = frame->at(x, y);
        EXPECT_NEAR(p.r, c.r, 2) << c.why;
        EXPECT_NEAR(p.g, c.g, 2) << c.why;
        EXPECT_NEAR(p.b, c.b, 2) << c.why;
        const auto off = frame->at(4 * 70, 4 * 30);
        EXPECT_EQ(off.r, 0) << c.why << ": nothing else drawn";
    }
}

// Each caption lands where an explicit labelOffset of the stated distance would put it.
TEST(FrameRenderer, CaptionsSitAtTheirKindsDistanceBelowTheCentre) {
    auto trim = [] {
        Control c = knob(kDry, {300.0, 200.0}, 20.0, 0.0f, 10.0f, 10.0f);
        c.kind = ControlKind::TrimPot;
        return c;
    };
    auto verticalRow = [] {
        Control c = selector(kLowFreq, {300.0, 200.0}, 1.0, 3);
        c.kind = ControlKind::RadioRow;
        c.vertical = true;
        return c;
    };
    struct Case {
        const char* why;
        Control control;
        // Distance in points from the control's centre down to the caption, worked out in each
        // case from the radius and the kind.
        double offset;
    } cases[] = {
        {"a knob of radius 62 below its scale's reach: 68 + 0.9 x 11", knob(kDry, {300.0, 200.0}, 62.0, 0, 10, 10),
         77.9},
        {"a small knob: radius + 6 + 0.9 x 8.5", knob(kDry, {300.0, 200.0}, 20.0, 0, 10, 10), 20.0 + 6.0 + 7.65},
        {"a stepped knob: radius + 8 + 0.9 x 11", stepped(kLowFreq, {300.0, 200.0}, 38.0, 4, 1), 38.0 + 8.0 + 9.9},
        {"a selector: radius + 12", selector(kLowFreq, {300.0, 200.0}, 20.0, 4), 32.0},
        {"a vertical row of three: 12 x 2 + 18", verticalRow(), 42.0},
        {"a trim pot: radius + 13", trim(), 33.0},
    };
    for (const Case& c : cases) {
        // Each call uses a fresh panel, so two frames can differ only through the label and its
        // offset. A labelOffset of 0 means the distance is chosen by the control's kind.
        auto frameWith = [&](const std::string& label, double labelOffset) {
            Panel panel;
            panel->size = {600.0, 400.0};
            panel->controls.push_back(c.control);
            panel->controls[0].label = label;
            panel->controls[0].labelOffset = labelOffset;
            return renderFrame(*panel);
        };
        const auto byKind = frameWith("MMMM", 0.0);
        EXPECT_TRUE(byKind->sameAs(*frameWith("MMMM", c.offset))) << c.why;
        // This guards the comparison above: if one point made no visible difference, a match would
        // prove nothing. The empty label below does the same for a caption that is missing from
        // both frames.
        EXPECT_FALSE(byKind->sameAs(*frameWith("MMMM", c.offset - 1.0))) << c.why << ": a point higher differs";
        EXPECT_FALSE(byKind->sameAs(*frameWith("", 0.0))) << c.why << ": the caption is drawn";
    }
}

TEST(FrameRenderer, AThemeOverrideColoursItsOwnControlOnlyAndIsRestored) {
    Panel panel;
    panel->size = {600.0, 400.0};
    Control green = knob(kDry, {150.0, 150.0}, 62.0, 0.0f, 10.0f, 10.0f);
    green.label = "MMMM";
    green.accentOverride = 0x00FF00;
    green.styleOverride = 3;
    // The second knob is a copy with both overrides set to -1, meaning none. It follows the green
    // one in the list, so an override that was not undone would show up in its caption.
    Control plain = green;
    plain.center = {450.0, 150.0};
    plain.accentOverride = -1;
    plain.styleOverride = -1;
    panel->controls = {green, plain};
    // This has to be a copy. theme() returns the live global object, so a reference would compare
    // the theme with itself afterwards.
    const zam::ui::Theme before = zam::ui::theme();
    const auto frame = renderFrame(*panel);
    const zam::ui::Theme& after = zam::ui::theme();
    EXPECT_EQ(after.silkColor, before.silkColor);
    EXPECT_EQ(after.accentColor, before.accentColor);
    EXPECT_EQ(after.tickColor, before.tickColor);
    EXPECT_EQ(after.knobStyle, before.knobStyle);
    EXPECT_EQ(after.fontName, before.fontName);

    // Pure green caption pixels under the first knob, none under the second.
    auto greenPixels = [&](double centerX) {
        int count = 0;
        // The caption of a radius-62 knob sits 77.9 points below its centre, at about 150 + 77.9 =
        // 228, so rows 215 to 239 contain it and start below the knob's body, which ends at 212.
        for (int y = 215; y < 240; ++y)
            for (int x = static_cast<int>(centerX) - 50; x < static_cast<int>(centerX) + 50; ++x) {
                const auto p = frame->at(x, y);
                if (p.g > 200 && p.r < 60 && p.b < 60) ++count;
            }
        return count;
    };
    EXPECT_GT(greenPixels(150.0), 0);
    EXPECT_EQ(greenPixels(450.0), 0);
}

TEST(FrameRenderer, ALockedControlIsShadedAndUnknownKindsDrawNothing) {
    struct Case {
        const char* why;
        float power;
        int atCentre, justInside, justOutside;
    } cases[] = {
        {"locked: half black over the disc of radius + 3", 1.0f, 128, 128, 255},
        {"unlocked: nothing drawn", 0.0f, 255, 255, 255},
    };
    // The shade reaches 20 + 3 = 23 points from the centre. Pixel 121 is 21 points out, beyond the
    // control's own radius but still shaded; pixel 125 is 25 points out and stays white. Half
    // black over 255 gives about 128.
    for (const Case& c : cases) {
        Panel panel;
        panel->size = {200.0, 200.0};
        panel->underlay = [](PanelController&) {
            cairo_set_source_rgb(zam::ui::cg(), 1.0, 1.0, 1.0);
            cairo_paint(zam::ui::cg());
        };
        Control locked = blankControl({100.0, 100.0}, 20.0);
        locked.lockParam = kPower;
        panel->controls.push_back(locked);
        setUnitValue(panel.unit, kPower, c.power);
        const auto frame = renderFrame(*panel);
        EXPECT_NEAR(frame->at(100, 100).r, c.atCentre, 1) << c.why;
        EXPECT_NEAR(frame->at(121, 100).r, c.justInside, 1) << c.why;
        EXPECT_NEAR(frame->at(125, 100).r, c.justOutside, 1) << c.why;
    }
}

TEST(FrameRenderer, AControlItsPaintersDrawIsLeftOutOfTheFrameButStillTakesPresses) {
    struct Case {
        const char* why;
        bool drawnByPainters;
        bool drawn;
    } cases[] = {
        {"the renderer draws an ordinary knob", false, true},
        {"it leaves a knob the painters draw to them", true, false},
    };
    for (const Case& c : cases) {
        Panel panel;
        panel->size = {200.0, 200.0};
        panel->underlay = [](PanelController&) {
            cairo_set_source_rgb(zam::ui::cg(), 1.0, 1.0, 1.0);
            cairo_paint(zam::ui::cg());
        };
        Control k = knob(kDry, {100.0, 100.0}, 40.0, 0.0f, 10.0f, 10.0f);
        k.drawnByPainters = c.drawnByPainters;
        panel->controls.push_back(k);
        const auto frame = renderFrame(*panel);
        int marked = 0;
        // The window of 100 x 100 pixels surrounds the knob and keeps clear of the resize grip in
        // the panel's corner, which is drawn in both cases and would otherwise be counted.
        for (int y = 50; y < 150; ++y)
            for (int x = 50; x < 150; ++x)
                if (frame->at(x, y).r < 250) ++marked;
        EXPECT_EQ(marked > 0, c.drawn) << c.why << ": " << marked << " pixels";
        // Leaving the drawing to the painters must not affect hit testing: the control at index 0
        // is still found at its centre.
        EXPECT_EQ(panel->hit({100.0, 100.0}), 0) << c.why;
    }
}

TEST(FrameRenderer, LayersComeInOrderAndHiddenControlsAreSkipped) {
    Panel panel;
    std::string order;
    panel->paintStatic = [&](PanelController&) { order += "static "; };
    panel->underlay = [&](PanelController&) { order += "underlay "; };
    panel->overlay = [&](PanelController&) { order += "overlay "; };
    Control shown = blankControl({100.0, 100.0}, 20.0);
    // The predicate doubles as a probe: it logs the moment the renderer reaches the control. The
    // expected string contains "control" once, so it must be asked exactly once per frame.
    shown.visible = [&](const PanelController&) {
        order += "control ";
        return true;
    };
    Control inDrawer = shown;
    // The drawer is closed here, and the copied predicate would add a second "control" if the
    // renderer asked it.
    inDrawer.inDrawer = true;  // skipped before its predicate is asked
    panel->controls = {shown, inDrawer};
    renderFrame(*panel);
    EXPECT_EQ(order, "static underlay control overlay ");
}

TEST(FrameRenderer, OnlyAKnobsValueReadoutGlowsAndOnlyWithTheThemesGlow) {
    struct Case {
        const char* why;
        Control control;
        bool glows;
    } cases[] = {
        {"a knob's read-out glows", knob(kDry, {300.0, 150.0}, 62.0, 0, 10, 10), true},
        {"a stepped knob's does not", stepped(kLowFreq, {300.0, 150.0}, 38.0, 4, 1), false},
    };
    for (const Case& c : cases) {
        auto frameWith = [&](bool glow) {
            Panel panel;
            panel->size = {600.0, 400.0};
            panel->controls.push_back(c.control);
            // The read-out text comes from this callback, for example "10 dB" for the knob at 10.
            // Both kinds get one, so the kind is what decides about the glow.
            panel->controls[0].valueText = [](float v) { return std::to_string(static_cast<int>(v)) + " dB"; };
            zam::ui::theme().overlayGlow = glow;
            auto frame = renderFrame(*panel);
            // Reset at once, because the theme is shared with the other frame of the comparison
            // and with later tests.
            zam::ui::theme().overlayGlow = false;
            return frame;
        };
        EXPECT_EQ(!frameWith(true)->sameAs(*frameWith(false)), c.glows) << c.why;
    }
}
