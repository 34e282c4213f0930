/*
 * Builds panels from a hosted unit and checks the values that buildPanel puts in them. Settings
 * are one shared store which buildPanel reads, so a test writes its keys before building and
 * removes them afterwards; otherwise they would leak into the next test. The second test also
 * fixes the order of the controls, because its later checks go by index.
 */
#include <gtest/gtest.h>

#include "panel/VelmoraPanel.h"
#include "tests/panel/HostedPanel.h"
#include "ui/settings/Settings.h"

using namespace panel_tests;

TEST(BuildPanel, StartsFromTheSavedScaleOrTheProductsSmallerDefault) {
    struct Case {
        const char* why;
        double stored;  // < 0: no key
        double scale;
    } cases[] = {
        {"nothing saved starts at 0.8", -1, 0.8},
        {"a saved 0.3 is too small and starts at 0.8", 0.3, 0.8},
        {"a saved 2.5 is ignored by both reads, leaving 1.0", 2.5, 1.0},
        {"a saved 1.7 is taken", 1.7, 1.7},
    };
    for (const Case& c : cases) {
        zam::ui::Settings& settings = zam::ui::Settings::shared();
        // The key is removed, not just left alone, because an earlier case may have stored a
        // value.
        if (c.stored < 0)
            settings.remove("ZAMBRO.velmora.uiScale");
        else
            settings.setDouble("ZAMBRO.velmora.uiScale", c.stored);
        test_support::HostedUnit unit;
        const auto pc = velmora::buildPanel(unit.unit());
        EXPECT_DOUBLE_EQ(pc->scale, c.scale) << c.why;
        EXPECT_DOUBLE_EQ(pc->minScale, 0.55) << c.why;
    }
    zam::ui::Settings::shared().remove("ZAMBRO.velmora.uiScale");
}

TEST(BuildPanel, ElevenValueHoldersNineHotSpotsTheMeterWatchedAndTheDrawerRestored) {
    zam::ui::Settings::shared().setBool("ZAMBRO.velmora.drawerOpen", true);
    test_support::HostedUnit unit;
    const auto pc = velmora::buildPanel(unit.unit());
    // The panel has read the setting by now, so it can go before the first check that might end
    // the test.
    zam::ui::Settings::shared().remove("ZAMBRO.velmora.drawerOpen");

    EXPECT_EQ(pc->id, "velmora");
    EXPECT_DOUBLE_EQ(pc->size.width, 1200);
    EXPECT_DOUBLE_EQ(pc->size.height, 536);
    EXPECT_DOUBLE_EQ(pc->drawerHeight, 170);
    EXPECT_TRUE(pc->drawerOpen) << "the saved drawer state";
    ASSERT_EQ(pc->watched.size(), 1u);
    EXPECT_EQ(pc->watched[0].first, kMeter);
    EXPECT_EQ(pc->hotspots.size(), 9u);
    EXPECT_TRUE(pc->paintStatic && pc->underlay);

    const std::uint32_t params[] = {kDry,      kWet,     kComp,  kLevel, kLowFreq,  kMidFreq,
                                    kHighFreq, kLevelIn, kPower, kMode,  kCartridge};
    // Stops on a wrong count, since the loops below index up to 10.
    ASSERT_EQ(pc->controls.size(), 11u);
    for (std::size_t i = 0; i < 11; ++i) {
        EXPECT_EQ(pc->controls[i].param, params[i]) << "control " << i;
        // Indices 4 to 7 are the drawer's knobs: LOW FREQ, MID FREQ, HIGH FREQ and LEVEL IN.
        // Together with the four main knobs they make the eight drawn by the painters.
        EXPECT_EQ(pc->controls[i].inDrawer, i >= 4 && i < 8) << "control " << i;
        // The underlay paints the knobs from the pointer art; the renderer never does.
        EXPECT_EQ(pc->controls[i].drawnByPainters, i < 8) << "control " << i;
    }
    // The three switches are value holders only: never shown, never hit.
    for (std::size_t i = 8; i < 11; ++i) EXPECT_FALSE(pc->controls[i].visible(*pc)) << "control " << i;
    // A point outside the panel hits nothing, which is reported as -1.
    EXPECT_EQ(pc->hit({-500, -500}), -1);
}
