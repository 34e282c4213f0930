/*
 * Presets are chosen either directly on the audio unit, as a host would, or through the
 * controller, and the tests then read back the index, the parameter values and the controls. A
 * scripted view replaces the real pop-up menu: it returns a fixed answer and records its
 * arguments, so the menu path runs without a window. The unit itself holds the current preset,
 * which lets the two routes be mixed within one test.
 */
#include <gtest/gtest.h>

#include "platform/AudioUnitHost.h"
#include "platform/CoreFoundation.h"
#include "tests/ui/controller/Panel.h"

using namespace panel_tests;

namespace {

// The position in this list is the preset number, so the order matters as much as the spelling.
const std::vector<std::string> kNames = {"Default",     "Open Air",     "Dense Shine", "Crisp Presence",
                                         "Bright Lift", "Tape Encoded", "Whisper Air", "Mid Glow",
                                         "Mid Crush",   "Radio Front",  "Total Squash"};

// A negative number marks a user state in the Audio Unit convention, and the name then labels it.
// The string is created here and owned here, so it is released once, after the property call that
// reads it.
void choosePreset(AudioUnit unit, SInt32 number, const char* name = "User") {
    CFStringRef cfName = CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8);
    const AUPreset preset{number, cfName};
    EXPECT_EQ(
        AudioUnitSetProperty(unit, kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, &preset, sizeof preset),
        noErr);
    CFRelease(cfName);
}

// Stands in for the window layer: answers the pop-up with a prepared choice and keeps what it
// was shown.
class ScriptedView : public zam::ui::PanelView {
  public:
    explicit ScriptedView(int answer) : answer_(answer) {}
    int popUpMenu(const std::vector<std::string>& items, int selected, zam::ui::CGRect viewRect) override {
        ++shown;
        shownItems = items;
        shownSelected = selected;
        shownRect = viewRect;
        return answer_;
    }
    void setNeedsDisplay() override {}
    // Counts the calls, so a test can tell one menu from none or from two.
    int shown = 0;
    std::vector<std::string> shownItems;
    // Starts at -2 because -1 already has a meaning as an index (a user state, or a dismissed
    // menu), so an untouched field can't pass for a real argument.
    int shownSelected = -2;
    zam::ui::CGRect shownRect;

  private:
    int answer_;
};

}  // namespace

TEST(PanelPresets, TheListIsTheUnitsElevenPresetsInOrder) {
    Panel panel;
    const auto list = panel->factoryPresets();
    ASSERT_EQ(list.size(), kNames.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].first, static_cast<int>(i));
        EXPECT_EQ(list[i].second, kNames[i]);
    }
}

// The header arrows: previous is selectPreset(max(current, 0) - 1), next is current + 1.
TEST(PanelPresets, ArrowsWrapAroundBothEnds) {
    struct Case {
        const char* why;
        SInt32 present;  // -1: a user state
        bool next;
        int expected;
    } cases[] = {
        {"next after the last is the first", 10, true, 0},
        {"previous before the first is the last", 0, false, 10},
        {"next in the middle", 4, true, 5},
        {"previous in the middle", 4, false, 3},
        {"next from a user state is the first", -1, true, 0},
        {"previous from a user state is the last", -1, false, 10},
    };
    // With eleven presets, 10 + 1 = 11 wraps to 0 and 0 - 1 = -1 wraps to 10. From a user state,
    // next gives -1 + 1 = 0. The max() is what makes previous give -1 and so 10; without it the
    // argument would be -2, which wraps to 9.
    for (const Case& c : cases) {
        Panel panel;
        choosePreset(panel.unit, c.present);
        const int current = panel->currentPresetIndex();
        EXPECT_EQ(current, c.present) << c.why;
        panel->selectPreset(c.next ? current + 1 : std::max(current, 0) - 1);
        EXPECT_EQ(panel->currentPresetIndex(), c.expected) << c.why;
    }
}

TEST(PanelPresets, SelectingAPresetBringsItsValuesIntoTheControlsAtOnce) {
    Panel panel;
    panel->controls.push_back(knob(kDry, {300.0, 300.0}, 62.0, 0.0f, 10.0f, 10.0f));
    panel->controls.push_back(stepped(kLowFreq, {600.0, 300.0}, 38.0, 4, 1.0f));
    panel->poll();
    // 3 + 22 = 25, and 25 modulo 11 is 3. There is no poll after this call, so the control values
    // checked below must have been refreshed by selectPreset itself.
    panel->selectPreset(3 + 11 * 2);  // any multiple of the count away picks the same entry
    EXPECT_EQ(panel->currentPresetIndex(), 3);
    EXPECT_FLOAT_EQ(panel->controls[0].value, 4.95f);
    EXPECT_FLOAT_EQ(panel->controls[1].value, 3.0f);
}

TEST(PanelPresets, ThePopUpListsThePresetsAndAppliesOnlyANewChoice) {
    struct Case {
        const char* why;
        int answer;
        float expectedDry;  // DRY was edited to 1 after preset 4 was chosen
        int expectedPreset;
    } cases[] = {
        {"a different preset is applied", 2, 4.95f, 2},
        {"the current one is not applied again", 4, 1.0f, 4},
        {"dismissing changes nothing", -1, 1.0f, 4},
    };
    for (const Case& c : cases) {
        Panel panel;
        panel->controls.push_back(knob(kDry, {300.0, 300.0}, 62.0, 0.0f, 10.0f, 10.0f));
        panel->scale = 1.5;
        panel->headerHeight = 10.0;
        choosePreset(panel.unit, 4);
        // This edit leaves the current preset at 4 but moves DRY off the preset's value. If preset
        // 4 were applied again the 1 would be lost, which is how the second case detects it.
        setUnitValue(panel.unit, kDry, 1.0f);
        auto view = std::make_shared<ScriptedView>(c.answer);
        panel->view = view;
        // The rectangle is in body coordinates. The header height is added first and the scale
        // applied last: x 466 x 1.5 = 699, y (7 + 10) x 1.5 = 25.5, width 268 x 1.5 = 402, height
        // 22 x 1.5 = 33.
        panel->popupPresetMenu({466.0, 7.0, 268.0, 22.0});
        EXPECT_EQ(view->shown, 1) << c.why;
        EXPECT_EQ(view->shownItems, kNames) << c.why;
        EXPECT_EQ(view->shownSelected, 4) << c.why << ": the current preset is pre-selected";
        EXPECT_DOUBLE_EQ(view->shownRect.x, 699.0) << c.why;
        EXPECT_DOUBLE_EQ(view->shownRect.y, 25.5) << c.why << ": below the header, scaled";
        EXPECT_DOUBLE_EQ(view->shownRect.width, 402.0) << c.why;
        EXPECT_DOUBLE_EQ(view->shownRect.height, 33.0) << c.why;
        EXPECT_FLOAT_EQ(unitValue(panel.unit, kDry), c.expectedDry) << c.why;
        EXPECT_EQ(panel->currentPresetIndex(), c.expectedPreset) << c.why;
    }
}

TEST(PanelPresets, ThePopUpNeedsAView) {
    Panel panel;
    // The answer 2 makes a wrongly shown menu visible: the current preset would become 2 instead
    // of staying at 0.
    auto view = std::make_shared<ScriptedView>(2);
    panel->view = view;
    // The test's pointer is the owning one; the panel must not keep the view alive and has to cope
    // with finding it gone.
    view.reset();  // the window went away first
    panel->popupPresetMenu({466.0, 7.0, 268.0, 22.0});
    EXPECT_EQ(panel->currentPresetIndex(), 0);
}
