/*
 * Checks the basic drawing helpers: colour unpacking, the tick colour's fallback, the gradient
 * direction and the drop shadow. The colour tests compare returned values directly, while the
 * others paint on a small Canvas and sample points whose expected colour follows from the
 * geometry. The tables hold that geometry, so a change to a shape's size or position must be
 * carried into their offsets.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Canvas.h"
#include "Fixture.h"
#include "ui/drawing/Drawing.h"

using namespace zam::ui;
using namespace primitives_tests;

namespace {

struct RgbCase {
    const char* why;
    int color;
    double alpha;
    int r, g, b;
};

const RgbCase kRgbCases[] = {
    {"amber lamp colour splits into its bytes", 0xF0B04A, 1.0, 240, 176, 74},
    {"minus one reads as white, so callers test for it first", -1, 1.0, 255, 255, 255},
    {"black keeps the given alpha", 0x000000, 0.5, 0, 0, 0},
    {"bits above the low 24 are ignored", 0x7F123456, 0.25, 0x12, 0x34, 0x56},
};

using DrawingTest = Primitives;

TEST_F(DrawingTest, RgbTakesChannelsFromTheLow24Bits) {
    for (const RgbCase& c : kRgbCases) {
        SCOPED_TRACE(c.why);
        Color got = rgb(c.color, c.alpha);
        // Channels are stored as fractions of 255 and are scaled back here, with a tolerance for
        // rounding. Alpha is passed through untouched and so is compared exactly.
        EXPECT_NEAR(got.red * 255, c.r, 1e-9);
        EXPECT_NEAR(got.green * 255, c.g, 1e-9);
        EXPECT_NEAR(got.blue * 255, c.b, 1e-9);
        EXPECT_EQ(got.alpha, c.alpha);
    }
}

TEST_F(DrawingTest, TickColorIsSilkUntilOneIsSet) {
    // The fixture has just reset the theme, so no tick colour is set and the silk colour must
    // show, fully opaque.
    theme().silkColor = 0x102030;
    Color unset = tickColor();
    EXPECT_NEAR(unset.red * 255, 0x10, 1e-9);
    EXPECT_NEAR(unset.blue * 255, 0x30, 1e-9);
    EXPECT_EQ(unset.alpha, 1.0);

    theme().tickColor = 0xC0FFEE;
    Color set = tickColor();
    EXPECT_NEAR(set.red * 255, 0xC0, 1e-9);
    EXPECT_NEAR(set.green * 255, 0xFF, 1e-9);
    EXPECT_NEAR(set.blue * 255, 0xEE, 1e-9);
    EXPECT_EQ(set.alpha, 1.0);
}

struct GradientCase {
    const char* why;
    double angle;
    double redX, redY, blueX, blueY;  // offsets from the centre where each end colour shows
};

// Angles turn counter-clockwise while y offsets grow downwards, so at 90 the red start lies at
// +18, below the centre. The diagonal offsets of 13 are about 18.4 from the centre, still inside
// the radius of 20.
const GradientCase kGradientCases[] = {
    {"0 runs left to right", 0, -18, 0, 18, 0},
    {"-90 runs top to bottom on screen", -90, 0, -18, 0, 18},
    {"90 runs bottom to top", 90, 0, 18, 0, -18},
    {"-45 runs from the upper left to the lower right", -45, -13, -13, 13, 13},
};

TEST_F(DrawingTest, FillOvalGradientFollowsTheAngle) {
    for (const GradientCase& c : kGradientCases) {
        SCOPED_TRACE(c.why);
        Canvas canvas(60, 60, 2, {0, 0, 0, 1});
        fillOval({30, 30}, 20, {1, 0, 0, 1}, {0, 0, 1, 1}, c.angle);
        Pixel red = canvas.at(30 + c.redX, 30 + c.redY), blue = canvas.at(30 + c.blueX, 30 + c.blueY);
        // The samples lie slightly inside the rim, where some of the other colour may be mixed in,
        // so a clear margin is asked for instead of a pure colour.
        EXPECT_GT(red.r, red.b + 150);
        EXPECT_GT(blue.b, blue.r + 150);
        EXPECT_EQ(canvas.at(5, 5).sum(), 0) << "only the circle is filled";
    }
}

// A red 40 x 20 bar at (30, 30) on white casts its shadow through `shadowed`.
struct ShadowCase {
    const char* why;
    double dy, blur;
    double belowY;      // a point under the bar, inside the shadow
    double aboveY;      // a point over the bar that no shadow reaches
    double edgeY;       // just past the shadow's lower edge
    bool edgeDarkened;  // whether the blur reaches that far
};

// The bar covers y 30 to 50. With dy 6 and no blur the shadow ends at 56, so 53 is dark and 58
// stays white. With dy 10 and blur 4 the offset silhouette ends at 60, and the darkening at 62
// comes from the blur.
const ShadowCase kShadowCases[] = {
    {"a sharp shadow sits dy below the bar", 6, 0, 53, 26, 58, false},
    {"a blurred shadow still falls below only", 10, 4, 55, 22, 62, true},
    {"a wide blur spreads past the offset silhouette", 6, 8, 53, 18, 58, true},
};

TEST_F(DrawingTest, ShadowedDarkensBelowTheShapeNotAbove) {
    for (const ShadowCase& c : kShadowCases) {
        SCOPED_TRACE(c.why);
        Canvas canvas(100, 100, 2, {1, 1, 1, 1});
        shadowed(c.dy, c.blur, 0.8, [] {
            // The callback asks cg() for the context on each use, so it draws into whichever one
            // is current while shadowed runs it.
            cairo_rectangle(cg(), 30, 30, 40, 20);
            cairo_set_source_rgb(cg(), 1, 0, 0);
            cairo_fill(cg());
        });
        Pixel body = canvas.at(50, 40);
        EXPECT_EQ(body.r, 255) << "the body is painted over its shadow";
        EXPECT_EQ(body.g, 0);
        Pixel below = canvas.at(50, c.belowY);
        EXPECT_LT(below.sum(), 3 * 255 - 150);
        // A shadow tinted by the red bar would leave more red than blue on the white ground.
        EXPECT_EQ(below.r, below.b) << "the shadow is black, not red";
        EXPECT_EQ(canvas.at(50, c.aboveY).sum(), 3 * 255);
        Pixel edge = canvas.at(50, c.edgeY);
        if (c.edgeDarkened)
            EXPECT_LT(edge.sum(), 3 * 255 - 3);
        else
            EXPECT_EQ(edge.sum(), 3 * 255);
    }
}

}  // namespace
