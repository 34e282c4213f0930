/*
 * Clicks the panel's printed switches, preset arrows and drawer button at the middle of their
 * rectangles and checks what became of it in the unit and in the controller. Each table case
 * builds a fresh HostedPanel, so no case leans on the state left by another. Presets are set and
 * read on the unit itself, which makes the unit the judge of what an arrow did.
 */
#include <gtest/gtest.h>

#include "platform/AudioUnitHost.h"
#include "tests/panel/HostedPanel.h"

using namespace panel_tests;

namespace {

CGPoint middle(CGRect r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

int presentPreset(AudioUnit unit) {
    // Starts at -1, which no case expects, so a failed read cannot pass for preset 0.
    AUPreset present{-1, nullptr};
    UInt32 size = sizeof present;
    EXPECT_EQ(AudioUnitGetProperty(unit, kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, &present, &size),
              noErr);
    // The property hands the caller a reference to the name, which has to be released; CFRelease
    // must not be given null.
    if (present.presetName) CFRelease(present.presetName);
    return present.presetNumber;
}

void choosePreset(AudioUnit unit, int number) {
    const AUPreset preset{number, nullptr};
    // ASSERT_EQ leaves this helper, not the calling test, which goes on after a failure.
    ASSERT_EQ(
        AudioUnitSetProperty(unit, kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, &preset, sizeof preset),
        noErr);
}

}  // namespace

TEST(HotSpots, PrintedSwitchesSetTheirParameters) {
    // POWER toggles, and 0.5 itself still counts as off: 0.7 goes to 0, but 0.5 goes to 1. The
    // mode switches set a fixed value instead, so pressing MID twice leaves 1.
    struct Case {
        const char* why;
        CGRect spot;
        std::uint32_t param;
        float from, expected;
    } cases[] = {
        {"POWER at 0.7 counts as on and goes off", kPowerSwitch, kPower, 0.7f, 0},
        {"POWER at 0.5 counts as off and goes on", kPowerSwitch, kPower, 0.5f, 1},
        {"POWER off goes on", kPowerSwitch, kPower, 0, 1},
        {"HIGH picks HIGH", kHighSwitch, kMode, 1, 0},
        {"MID picks MID", kMidSwitch, kMode, 0, 1},
        {"MID again stays MID", kMidSwitch, kMode, 1, 1},
    };
    for (const Case& c : cases) {
        HostedPanel panel;
        panel.set(c.param, c.from);
        // The panel must hold the starting value before the press, or the toggle would start from
        // another state.
        ASSERT_EQ(panel->paramValue(c.param), c.from) << c.why;
        panel.press(middle(c.spot));
        EXPECT_EQ(panel.value(c.param), c.expected) << c.why;
        // press() does not poll, so a match here means the controller updated its own copy during
        // the click.
        EXPECT_EQ(panel->paramValue(c.param), c.expected) << c.why << ": the panel knows it at once";
    }
}

TEST(HotSpots, ArrowsWalkThePresetsAroundBothEnds) {
    // Presets run from 0 to 10 and stepping wraps: one left of 0 is 10, one right of 10 is 0.
    struct Case {
        const char* why;
        int from;
        CGRect arrow;
        int expected;
    } cases[] = {
        {"left of preset 0 is the last", 0, kPrev, 10},
        {"left of preset 5 is 4", 5, kPrev, 4},
        {"right of the last is preset 0", 10, kNext, 0},
        {"right of preset 3 is 4", 3, kNext, 4},
    };
    for (const Case& c : cases) {
        HostedPanel panel;
        // The test does not poll after this, so the arrow has to step from the unit's present
        // preset and not from the one seen at construction.
        choosePreset(panel.unit.unit(), c.from);
        panel.press(middle(c.arrow));
        EXPECT_EQ(presentPreset(panel.unit.unit()), c.expected) << c.why;
    }
}

TEST(HotSpots, TheDrawerButtonOpensAndClosesTheDrawerAndItsTrims) {
    HostedPanel panel;
    const CGPoint trim{410 + 20, 614};
    // hit() takes panel points and gives an index into the controls, or -1 when nothing there
    // responds.
    EXPECT_EQ(panel->hit(trim), -1) << "closed: the trims are not hit";
    panel.press(middle(kDrawerBtn));
    EXPECT_TRUE(panel->drawerOpen);
    EXPECT_EQ(panel->hit(trim), 4) << "open: LOW FREQ is hit";
    panel.press(middle(kDrawerBtn));
    EXPECT_FALSE(panel->drawerOpen);
    EXPECT_EQ(panel->hit(trim), -1);
}
