/*
 * Draws switches and buttons onto an in-memory bitmap and checks them by sampling single pixels
 * where a state must show. A Canvas becomes the drawing target when it is created, a draw function
 * paints into it, and at() reads colours back in points. Theme and border settings are global and
 * must be in place before the draw call. The fixture resets them around a test but not between the
 * cases of a loop, so each loop sets the values it varies itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/drawing/Canvas.h"
#include "tests/ui/drawing/Fixture.h"
#include "ui/controls/Primitives.h"
#include "ui/drawing/Theme.h"

using namespace zam::ui;
using namespace primitives_tests;

namespace {

using SwitchTest = Primitives;

const Color kPanel{12 / 255.0, 12 / 255.0, 14 / 255.0, 1};
constexpr CGPoint kCenter{60, 50};

TEST_F(SwitchTest, ToggleLeverPointsDownWhenOn) {
    struct Case {
        const char* why;
        bool on;
        // Offset of the bright tip from the centre; y grows downwards, so 18 is below. Its
        // negation gives the point that must stay dark.
        double tipDy;
    } cases[] = {{"on: lever down", true, 18}, {"off: lever up", false, -18}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Canvas canvas(120, 100, 4, kPanel);
        drawToggle(kCenter, c.on, nullptr, nullptr, 1);
        // Sums run from 0 to 765. The bare panel gives 12 + 12 + 14 = 38, well under the 150
        // allowed on the empty side.
        EXPECT_GT(canvas.at(kCenter.x, kCenter.y + c.tipDy).sum(), 450) << "tip ball";
        EXPECT_LT(canvas.at(kCenter.x, kCenter.y - c.tipDy).sum(), 150) << "nothing on the other side";
    }
}

// With a green LED colour, lit pixels are clearly green and unlit ones are not.
bool isLitGreen(Pixel p) { return p.g > 150 && p.g > p.r + 60 && p.g > p.b + 60; }

struct LedCase {
    int look;
    double dx, dy;  // where the LED shows its state
    const char* where;
};

const LedCase kLedCases[] = {
    {0, 0, 0, "round LED in the key"},
    {1, 15.8, 0, "LED ring"},
    {2, 0, 13, "illuminated key, below its highlight"},
    {3, 0, 0, "lens"},
    {4, 11, 0, "thumb slides right when on"},
    {5, 9, 0, "small thumb slides right when on"},
    {6, 15.6, 0, "LED ring beside its bright core"},
    {9, 0, 0, "an unknown look draws look 0"},
};

TEST_F(SwitchTest, LedButtonLooksLightTheirLed) {
    for (const LedCase& c : kLedCases) {
        for (bool on : {true, false}) {
            SCOPED_TRACE("look " + std::to_string(c.look) + (on ? " lit: " : " unlit: ") + c.where);
            theme().buttonStyle = c.look;
            // This is 32, 192, 64, which isLitGreen accepts: 192 exceeds 150, 32 + 60 and 64 + 60.
            theme().ledColor = 0x20C040;
            Canvas canvas(120, 100, 4, kPanel);
            drawLedButton(kCenter, on, "POWER", 1);
            // The unlit pass matters as much as the lit one: it fails if the sampled point is
            // green in both states.
            EXPECT_EQ(isLitGreen(canvas.at(kCenter.x + c.dx, kCenter.y + c.dy)), on);
        }
    }
}

TEST_F(SwitchTest, LookThreeBorderTakesTheLedBorderColour) {
    theme().buttonStyle = 3;
    for (int border : {-1, 0xFF0000}) {
        SCOPED_TRACE(border);
        ledBorderColor() = border;
        Canvas canvas(120, 100, 4, kPanel);
        drawLedButton(kCenter, false, nullptr, 1);
        Pixel edge = canvas.at(kCenter.x, kCenter.y - 10);
        // With -1 no border colour is set, so the edge must not come out red.
        EXPECT_EQ(edge.r > 150 && edge.g < 80, border >= 0);
    }
}

TEST_F(SwitchTest, RadioRowLightsTheChosenItemOrAllWhenTheLastIsAll) {
    const std::vector<std::string> labels{"", "", ""};
    struct Case {
        const char* why;
        int index;
        bool fill;
        bool lit[3];
    } cases[] = {
        {"fill with the last chosen lights all", 2, true, {true, true, true}},
        {"without fill only the last", 2, false, {false, false, true}},
        {"fill lights nothing extra below the last", 1, true, {false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        theme().ledColor = 0x20C040;
        Canvas canvas(160, 100, 4, kPanel);
        drawRadioRow(kCenter, c.index, &labels, c.fill, false, 1, 1);
        // Items are sampled 34 points apart around the centre, at x = 26, 60 and 94.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(isLitGreen(canvas.at(kCenter.x + (i - 1) * 34, kCenter.y)), c.lit[i]) << "item " << i;
    }
}

}  // namespace
