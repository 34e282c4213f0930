// The product's editor through the bundle's entry: every control a person uses, checked on
// the unit's parameters and presets and on the screen, against `velmora snapshot` where a
// whole frame is compared.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/view/MenuHand.h"
#include "tests/view/ProductFixture.h"
#include "ui/x11/X11PopupMenu.h"

namespace view_tests {

namespace {
// Both limits go with each whole-frame comparison. As a share of the 960 × 429 window, which has
// 411,840 pixels, 0.003 is about 1,235 pixels.
constexpr int kTolerance = 16;
constexpr double kShare = 0.003;
// Limits for the red channel. A reading from 100 to 200 passes neither check, so a half-lit lamp
// counts as neither on nor off.
constexpr int kLit = 200, kDark = 100;
// Lamp centres in panel coordinates.
constexpr double kLampY = 150.0;
// At scale 0.8 the power lamp at (325, 150) falls on window pixel (260, 120).
constexpr double kPowerLamp = 325.0, kHighLamp = 397.5, kMidLamp = 470.0;
constexpr double kCartridgeLampX = 1047.5, kTypeALampY = 122.5, kStressorLampY = 237.5;
// Tied to the order of the knob table: index 2 has to stay the COMP knob, or the drag test turns
// another control.
const layout::KnobRow& compKnob() { return layout::kKnobs[2]; }
}  // namespace

TEST_F(ProductViewTest, OpensThroughTheCocoaUiPropertyAtTheDefaultScaleAsTheHeadlessRender) {
    EXPECT_EQ(entry->className(), "VELMORA_ViewFactory_20261206215615");
    open();
    int w = 0, h = 0;
    entry->size(view, &w, &h);
    EXPECT_EQ(w, 960);
    EXPECT_EQ(h, 429);
    // Overwrites w and h, so the real X window is checked separately from the size the entry
    // reported.
    windowSize(w, h);
    EXPECT_EQ(w, 960);
    EXPECT_EQ(h, 429);
    EXPECT_LT(differenceFromSnapshot({"--scale", "0.8", "--drawer", "closed"}, kTolerance), kShare);
    save("product_open");
}

// Each click is followed by a wait on the unit's parameter, and the lamps are read only after
// that.
TEST_F(ProductViewTest, PowerHighMidAndCartridgeFieldsSetTheUnitAndLightTheirLamps) {
    open();
    ASSERT_TRUE(click(layout::midX(layout::kPowerSwitch), 150));
    ASSERT_TRUE(until([&] { return value(velmora::kPower) == 0.0f; }));
    EXPECT_LT(red(kPowerLamp, kLampY), kDark);
    // The snapshot further down overrides MODE alone, so power has to be on again by then, and the
    // cartridge back at 0.
    ASSERT_TRUE(click(layout::midX(layout::kPowerSwitch), 150));
    ASSERT_TRUE(until([&] { return value(velmora::kPower) == 1.0f; }));
    EXPECT_GT(red(kPowerLamp, kLampY), kLit);

    // Both clicks take their x from kTypeAField and differ only in y, which relies on the two
    // fields lying one above the other.
    ASSERT_TRUE(click(layout::midX(layout::kTypeAField) - 200, layout::kStressorField.y + 50));
    ASSERT_TRUE(until([&] { return value(velmora::kCartridge) == 1.0f; }));
    EXPECT_GT(red(kCartridgeLampX, kStressorLampY), kLit);
    EXPECT_LT(red(kCartridgeLampX, kTypeALampY), kDark);
    ASSERT_TRUE(click(layout::midX(layout::kTypeAField) - 200, layout::kTypeAField.y + 50));
    ASSERT_TRUE(until([&] { return value(velmora::kCartridge) == 0.0f; }));
    EXPECT_GT(red(kCartridgeLampX, kTypeALampY), kLit);

    ASSERT_TRUE(click(layout::midX(layout::kMidSwitch), 150));
    ASSERT_TRUE(until([&] { return value(velmora::kMode) == 1.0f; }));
    EXPECT_GT(red(kMidLamp, kLampY), kLit);
    EXPECT_LT(red(kHighLamp, kLampY), kDark);
    EXPECT_LT(differenceFromSnapshot({"--scale", "0.8", "--drawer", "closed", "--set", "MODE=MID"}, kTolerance),
              kShare);
    save("product_mid");
    ASSERT_TRUE(click(layout::midX(layout::kHighSwitch), 150));
    ASSERT_TRUE(until([&] { return value(velmora::kMode) == 0.0f; }));
    EXPECT_GT(red(kHighLamp, kLampY), kLit);
    EXPECT_LT(red(kMidLamp, kLampY), kDark);
}

// The steps build on each other: COMP goes from 4 to 9, to about 8.933, back to 4 and then to
// 4.5625. Changing one step shifts the values expected after it.
TEST_F(ProductViewTest, KnobDragWheelDoubleClickAndFineDrag) {
    open();
    const auto k = compKnob().center;
    ASSERT_EQ(value(velmora::kComp), 4.0f);
    // 90 panel points up: half the range, from 4 to 9.
    ASSERT_TRUE(xdotool(drag(at(k.x, k.y), at(k.x, k.y - 90.0))));
    // 180 points cover the range of 10, so 90 points add 5.
    ASSERT_TRUE(until([&] { return std::fabs(value(velmora::kComp) - 9.0f) < 1e-3f; })) << value(velmora::kComp);
    EXPECT_LT(differenceFromSnapshot({"--scale", "0.8", "--drawer", "closed", "--set", "COMP=9"}, kTolerance), kShare);

    // Button 5 is one wheel notch down, worth 1/150 of the range: 9 - 0.0667 = 8.9333.
    auto wheel = at(k.x + 30.0, k.y);
    wheel.insert(wheel.end(), {"click", "5"});
    ASSERT_TRUE(xdotool(wheel));
    ASSERT_TRUE(until([&] { return std::fabs(value(velmora::kComp) - (9.0f - 10.0f / 150.0f)) < 1e-3f; }))
        << value(velmora::kComp);

    // Two clicks 60 ms apart count as a double click, which puts the knob back to its initial 4.
    auto twice = at(k.x - 30.0, k.y);
    twice.insert(twice.end(), {"click", "--repeat", "2", "--delay", "60", "1"});
    ASSERT_TRUE(xdotool(twice));
    ASSERT_TRUE(until([&] { return value(velmora::kComp) == 4.0f; })) << value(velmora::kComp);

    // Shift: 1600 points for the range, so 90 points add 0.5625.
    std::vector<std::string> fine = {"keydown", "shift"};
    // From 30 points below the centre to 60 above it makes the 90 points of travel; 10 × 90 / 1600
    // = 0.5625.
    const auto start = at(k.x, k.y + 30.0), end = at(k.x, k.y - 60.0);
    fine.insert(fine.end(), start.begin(), start.end());
    fine.insert(fine.end(), {"mousedown", "1"});
    fine.insert(fine.end(), end.begin(), end.end());
    // Shift is released in the same command, because a key pressed through XTEST stays down after
    // xdotool exits and would affect later input.
    fine.insert(fine.end(), {"mouseup", "1", "keyup", "shift"});
    ASSERT_TRUE(xdotool(fine));
    ASSERT_TRUE(until([&] { return std::fabs(value(velmora::kComp) - 4.5625f) < 1e-3f; })) << value(velmora::kComp);
}

TEST_F(ProductViewTest, DrawerOpensWithTheWindowHeightAndItsTrimsWork) {
    open();
    ASSERT_TRUE(click(layout::midX(layout::kDrawerBtn), 18));
    int w = 0, h = 0;
    ASSERT_TRUE(until([&] {
        windowSize(w, h);
        // The open drawer adds 136 pixels to the closed height of 429, which is 170 panel points
        // at scale 0.8.
        return h == 565;
    })) << h;
    EXPECT_EQ(w, 960);
    EXPECT_LT(differenceFromSnapshot({"--scale", "0.8", "--drawer", "open"}, kTolerance), kShare);
    save("product_drawer");
    // A click on a stepped trim without moving steps it forward.
    const auto low = layout::kKnobs[4].center;
    ASSERT_EQ(value(velmora::kLowFreq), 1.0f);
    ASSERT_TRUE(click(low.x, low.y));
    ASSERT_TRUE(until([&] { return value(velmora::kLowFreq) == 2.0f; }));
    // The button keeps its place while the drawer is open, so the same click closes it.
    ASSERT_TRUE(click(layout::midX(layout::kDrawerBtn), 18));
    ASSERT_TRUE(until([&] {
        windowSize(w, h);
        return h == 429;
    })) << h;
}

TEST_F(ProductViewTest, PresetArrowsStepAndWrapAround) {
    open();
    ASSERT_EQ(preset(), 0);
    const double prev = layout::midX(layout::kPrev), next = layout::midX(layout::kNext), y = 18;
    ASSERT_TRUE(click(next, y));
    ASSERT_TRUE(until([&] { return preset() == 1; }));
    ASSERT_TRUE(click(prev, y));
    ASSERT_TRUE(until([&] { return preset() == 0; }));
    // Stepping back from preset 0 lands on the last one, 10, and the next arrow then returns to 0.
    ASSERT_TRUE(click(prev, y));
    ASSERT_TRUE(until([&] { return preset() == 10; }));
    EXPECT_LT(differenceFromSnapshot({"--scale", "0.8", "--drawer", "closed", "--preset", "10"}, kTolerance), kShare);
    ASSERT_TRUE(click(next, y));
    ASSERT_TRUE(until([&] { return preset() == 0; }));
}

TEST_F(ProductViewTest, PopupListPicksAPresetAndTheFrameShowsIt) {
    open();
    {
        // Set up before the click that opens the list, so that it is ready when the menu appears.
        // The lambda gets the menu's window and returns the xdotool arguments for the pick.
        MenuHand hand([](Window menu) {
            const zam::ui::PopupMetrics m{1.0};
            // Aims at the middle of row 5 counted from 0: the padding, five full rows above it and
            // half a row more.
            auto pick = moveTo(menu, 60, m.padding() + 5 * m.itemHeight() + m.itemHeight() / 2);
            pick.insert(pick.end(), {"click", "1"});
            return pick;
        });
        ASSERT_TRUE(click(layout::midX(layout::kPreset), 18));
        ASSERT_TRUE(until([&] { return hand.done.load(); }));
        EXPECT_TRUE(hand.ok);
    }
    ASSERT_TRUE(until([&] { return preset() == 5; }));
    EXPECT_LT(differenceFromSnapshot({"--scale", "0.8", "--drawer", "closed", "--preset", "5"}, kTolerance), kShare);
    save("product_preset5");
}

TEST_F(ProductViewTest, GripDragScalesTheWindowAndSavesTheScale) {
    open();
    // The drag starts 5 pixels inside the corner of the 960 × 429 window. 96 pixels are a tenth of
    // the width, so the scale grows from 0.8 to 0.88 and the width to 1056.
    ASSERT_TRUE(xdotool(drag(moveTo(window, 955, 424), moveTo(window, 955 + 96, 424))));
    int w = 0, h = 0;
    ASSERT_TRUE(until([&] {
        windowSize(w, h);
        return w == 1056 && h == 472;
    })) << w
        << "x" << h;
    EXPECT_LT(differenceFromSnapshot({"--scale", "0.88", "--drawer", "closed"}, kTolerance), kShare);
    // Saved at the release under the plug-in's key, in this program's preferences.
    double saved = 0.0;
    // Looks through every .json file below the configuration folder, so the test does not depend
    // on the file's name. 0 means the key has not been found yet, and the search is repeated.
    ASSERT_TRUE(until([&] {
        for (const auto& file : std::filesystem::recursive_directory_iterator(std::getenv("XDG_CONFIG_HOME"))) {
            if (file.path().extension() != ".json") continue;
            std::ifstream in(file.path());
            // With exceptions turned off, a file caught half written parses to a discarded value.
            // That is not an object, so it is passed over until the next round.
            const auto json = nlohmann::json::parse(in, nullptr, false);
            if (json.is_object() && json.contains("ZAMBRO.velmora.uiScale"))
                saved = json["ZAMBRO.velmora.uiScale"].get<double>();
        }
        return saved != 0.0;
    }));
    EXPECT_NEAR(saved, 0.88, 1e-9);
}

}  // namespace view_tests
