/*
 * Checks which knobs stop responding in each combination of mode and cartridge, and that the
 * cartridge fields act in HIGH mode alone. The expected table is held against the inert() rule,
 * the hit test and a real drag, so the three cannot drift apart unnoticed. Each knob in each mode
 * gets its own panel.
 */
#include <gtest/gtest.h>

#include "panel/Switches.h"
#include "tests/panel/HostedPanel.h"

using namespace panel_tests;

namespace {

// The inert flags are indexed by row, the order shared by kKnobs, the controller's controls and
// the numbers hit() returns.
struct ModeCase {
    const char* why;
    float mode, cartridge;
    bool inert[kKnobCount];
};

// Covers both modes with both cartridges. In MID the cartridge changes nothing: rows 2, 4 and 6
// rest either way. In HIGH, STRESSOR rests row 4 alone.
const ModeCase kModes[] = {
    {"HIGH, TYPE A: every knob works", 0, 0, {false, false, false, false, false, false, false, false}},
    {"HIGH, STRESSOR: only LOW FREQ rests", 0, 1, {false, false, false, false, true, false, false, false}},
    {"MID: COMP, LOW FREQ and HIGH FREQ rest", 1, 0, {false, false, true, false, true, false, true, false}},
    {"MID with STRESSOR set: the same three", 1, 1, {false, false, true, false, true, false, true, false}},
};

}  // namespace

TEST(InertKnobs, FollowModeAndCartridgeAndIgnorePressAndDrag) {
    for (const ModeCase& m : kModes) {
        for (int row = 0; row < kKnobCount; ++row) {
            HostedPanel panel;
            // The trims, LOW FREQ among them, are hit only while the drawer is open; closed, they
            // would give -1 for the wrong reason.
            panel->drawerOpen = true;
            panel.set(kMode, m.mode);
            panel.set(kCartridge, m.cartridge);
            EXPECT_EQ(inert(switches(*panel.pc), kKnobs[row].param), m.inert[row]) << m.why << ", row " << row;

            // A drag upwards from the knob's minimum moves it unless it is inert.
            const zam::ui::Control& c = panel->controls[static_cast<std::size_t>(row)];
            // From the minimum an upward drag has room to raise the value; from the maximum a
            // working knob would look inert.
            panel.set(c.param, c.minValue);
            // Grips the knob off its centre but still within its radius.
            const CGPoint grip{c.center.x + c.radius * 0.6, c.center.y};
            EXPECT_EQ(panel->hit(grip), m.inert[row] ? -1 : row) << m.why << ", row " << row;
            // y grows downwards, so -90 drags up.
            panel.press(grip, -90);
            if (m.inert[row])
                EXPECT_EQ(panel.value(c.param), c.minValue) << m.why << ", row " << row;
            else
                EXPECT_GT(panel.value(c.param), c.minValue) << m.why << ", row " << row;
        }
    }
}

// In each case the parameter starts at the value the field does not pick, so a change, or the lack
// of one, shows clearly.
TEST(InertKnobs, CartridgeFieldsChooseOnlyInHighMode) {
    struct Case {
        const char* why;
        float mode;
        CGRect field;
        float from, expected;
    } cases[] = {
        {"HIGH: the STRESSOR field picks STRESSOR", 0, kStressorField, 0, 1},
        {"HIGH: the TYPE A field picks TYPE A", 0, kTypeAField, 1, 0},
        {"MID: the STRESSOR field does nothing", 1, kStressorField, 0, 0},
        {"MID: the TYPE A field does nothing", 1, kTypeAField, 1, 1},
    };
    for (const Case& c : cases) {
        HostedPanel panel;
        panel.set(kMode, c.mode);
        panel.set(kCartridge, c.from);
        panel.press({c.field.x + c.field.width / 2, c.field.y + c.field.height / 2});
        EXPECT_EQ(panel.value(kCartridge), c.expected) << c.why;
        // Choosing a cartridge must not switch the mode as a side effect.
        EXPECT_EQ(panel.value(kMode), c.mode) << c.why;
    }
}
