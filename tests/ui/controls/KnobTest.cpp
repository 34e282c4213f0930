/*
 * Knobs are drawn on a small canvas at four times resolution, and single points are sampled where
 * the pointer, slot or scale mark should be. Angles are measured clockwise from twelve o'clock,
 * and at() converts them to canvas points. The pointer is turned pure green through the theme
 * before drawing, so it can be told from the body in different knob styles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/ui/drawing/Canvas.h"
#include "tests/ui/drawing/Fixture.h"
#include "ui/controls/Primitives.h"
#include "ui/drawing/Theme.h"

using namespace zam::ui;
using namespace primitives_tests;

namespace {

using KnobTest = Primitives;

const Color kPanel{12 / 255.0, 12 / 255.0, 14 / 255.0, 1};
constexpr CGPoint kCenter{60, 60};
constexpr double kRadius = 36;

// A point at `degrees` from twelve o'clock, clockwise, `d` points from the centre.
CGPoint at(double degrees, double d) {
    // The y axis points down, hence the minus before the cosine. For -135 degrees and 18 points
    // the result is about (47.3, 72.7), at the lower left, which is seven o'clock.
    double a = degrees * M_PI / 180;
    return {kCenter.x + d * std::sin(a), kCenter.y - d * std::cos(a)};
}

// Green must lead the other channels by 80 as well as be bright, so a light grey or white pixel
// does not pass.
bool isGreen(Pixel p) { return p.g > 150 && p.g > p.r + 80 && p.g > p.b + 80; }

// The looks whose pointer is painted in the theme's pointer colour.
const int kPointerStyles[] = {0, 1, 2, 3, 4, 5, 9};

TEST_F(KnobTest, PointerRunsFromSevenToFiveOClock) {
    struct Case {
        const char* why;
        float value;
        double pointer, away;
    } cases[] = {
        {"value 0 points to seven o'clock", 0.0f, -135, 135},
        {"value 1 points to five o'clock", 1.0f, 135, -135},
        {"values beyond the range are clamped", 7.0f, 135, -135},
        {"negative values count as 0", -0.5f, -135, 135},
    };
    for (int style : kPointerStyles) {
        for (const Case& c : cases) {
            SCOPED_TRACE("style " + std::to_string(style) + ": " + c.why);
            theme().knobStyle = style;
            theme().pointerColor = 0x00FF00;
            Canvas canvas(120, 120, 4, kPanel);
            // With a half sweep of 135 degrees the angle is (2 x value - 1) x 135, after clamping
            // the value to 0..1: 7 gives +135 and -0.5 gives -135. The mirrored point is sampled
            // too, so a body that is green all over would fail.
            drawKnob(kCenter, kRadius, c.value, nullptr, 135, -1, 0, -1, -1, false);
            CGPoint on = at(c.pointer, 0.5 * kRadius), off = at(c.away, 0.5 * kRadius);
            EXPECT_TRUE(isGreen(canvas.at(on.x, on.y)));
            EXPECT_FALSE(isGreen(canvas.at(off.x, off.y)));
        }
    }
}

TEST_F(KnobTest, TrimPotSlotCrossesTheBodyAtTheValueAngle) {
    struct Case {
        const char* why;
        float value;
        double slot;
    } cases[] = {
        {"value 1 puts the slot at +135 degrees", 1.0f, 135},
        {"value 0 at -135 degrees", 0.0f, -135},
        {"the middle straight up", 0.5f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Canvas canvas(120, 120, 4, kPanel);
        drawTrimPot(kCenter, 20, c.value);
        // The slot runs through the centre, so it must be dark on both sides at 12 of the 20
        // points of radius. The two points at right angles must show the lighter body, which rules
        // out a disc that is dark everywhere.
        for (double along : {c.slot, c.slot + 180}) {
            CGPoint p = at(along, 12);
            EXPECT_LT(canvas.at(p.x, p.y).sum(), 200) << "slot at " << along;
        }
        for (double across : {c.slot + 90, c.slot - 90}) {
            CGPoint p = at(across, 12);
            EXPECT_GT(canvas.at(p.x, p.y).sum(), 330) << "body at " << across;
        }
    }
}

TEST_F(KnobTest, ImageHookReplacesTheBodyButNotTheScale) {
    // Outside the range of positions, so a hook that was never called is noticed.
    float seen = -1;
    // Returning true tells drawKnob that the body is taken care of. This hook paints nothing, so
    // the panel colour stays visible where the pointer would be.
    knobImageHook() = [&](CGPoint, double, float position, int) {
        seen = position;
        return true;
    };
    theme().pointerColor = 0x00FF00;
    Canvas canvas(120, 120, 4, kPanel);
    drawKnob(kCenter, kRadius, 1.0f, nullptr, 67.5, -1, 11, -1, -1, false);
    // The strip spans the full -135 to +135 degrees. Value 1 with a half sweep of 67.5 points to
    // +67.5, so the position is (67.5 + 135) / 270 = 0.75, not 1.
    EXPECT_FLOAT_EQ(seen, 0.75f) << "a half sweep covers half the film strip";
    // The mark at twelve o'clock is sampled halfway along its length: 36 + 3 + 0.16 x 36 / 2 =
    // 41.88 points from the centre.
    CGPoint tick = at(0, kRadius + 3 + 0.16 * kRadius / 2);
    EXPECT_GT(canvas.at(tick.x, tick.y).sum(), 400) << "the scale is printed";
    CGPoint pointer = at(67.5, 0.5 * kRadius);
    EXPECT_TRUE(canvas.at(pointer.x, pointer.y).sum() < 60) << "no body";
}

}  // namespace
