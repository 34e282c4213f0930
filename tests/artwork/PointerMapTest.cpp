// The generated pointer maps: directions with up as +ny, the pointer along the angle after
// compositing, clockwise positive.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "panel/PointerCompositing.h"

namespace {

// One knob's resources and test range. The name is the stem of the file names, as in knob0.q and
// knob0_1.png; trim selects the smaller 168-pixel square over the 260-pixel one and is passed on
// to the compositing; the two angles are the ends of the travel.
struct Knob {
    std::string name;
    bool trim;
    double fromDegrees, toDegrees;
};

// The last trim turns through the full 135 degrees each way while the other trims stop at 60, so
// the range can't be derived from the trim flag.
const Knob kKnobs[] = {{"knob0", false, -135, 135}, {"knob1", false, -135, 135}, {"knob2", false, -135, 135},
                       {"knob3", false, -135, 135}, {"trim0", true, -60, 60},    {"trim1", true, -60, 60},
                       {"trim2", true, -60, 60},    {"trim3", true, -135, 135}};

std::string resource(const std::string& name) { return std::string(VELMORA_RESOURCES_DIR) + "/" + name; }

TEST(PointerMaps, DirectionsPointAwayFromTheCentreWithUpPositive) {
    for (const Knob& k : kKnobs) {
        const auto map = velmora::loadPointerMap(resource(k.name + ".q"));
        const int n = k.trim ? 168 : 260;
        // Three values per pixel, row by row: x direction, y direction and kind. The size is
        // asserted because the loops below index without a bounds check.
        ASSERT_EQ(map.size(), size_t(3) * n * n);
        int inner = 0, outer = 0;
        double innerMax = 0, outerMin = 1e9;
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) {
                const size_t i = size_t(r) * n + c;
                // Measured from pixel centres. With n even the middle falls between pixels, so d
                // is at least hypot(0.5, 0.5), about 0.71, and the divisions below never meet
                // zero. dy is negated because rows grow downwards.
                const double dx = c + 0.5 - n / 2.0, dy = -(r + 0.5 - n / 2.0), d = std::hypot(dx, dy);
                const int kind = map[3 * i + 2];
                ASSERT_TRUE(kind == 0 || kind == 1 || kind == 2);
                if (kind == 0) continue;
                // Unit vectors scaled to 16000 and stored as integers, hence the tolerance of 1.
                // For dx 0.5 and dy 99.5, d is about 99.5, which gives about 80 and 16000.
                EXPECT_NEAR(map[3 * i], dx / d * 16000, 1.0);
                EXPECT_NEAR(map[3 * i + 1], dy / d * 16000, 1.0);
                if (kind == 1) ++inner, innerMax = std::max(innerMax, d);
                if (kind == 2) ++outer, outerMin = std::min(outerMin, d);
            }
        // These counts matter for the comparison after them: with no outer pixel outerMin would
        // stay at 1e9 and that check would pass on nothing.
        EXPECT_GT(inner, 0) << k.name;
        EXPECT_GT(outer, 0) << k.name;
        EXPECT_LT(innerMax, outerMin) << k.name << ": the line on the cap lies inside the skirt's mark";
        // Nothing in the centre or outside the knob.
        EXPECT_EQ(map[3 * (size_t(n / 2) * n + n / 2) + 2], 0);
        // The kind of pixel 0, the top left corner.
        EXPECT_EQ(map[2], 0);
    }
}

// Alpha-weighted centroid direction of composited pixels of one kind, in degrees clockwise from up.
double pointerDirection(const std::vector<uint8_t>& px, const std::vector<int16_t>& map, int n, int kind,
                        double* weight) {
    double sx = 0, sy = 0, w = 0;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const size_t i = size_t(r) * n + c;
            // Kinds come from the map at the same index as the composited pixel, so only pixels
            // still visible on their own kind's area count.
            if (map[3 * i + 2] != kind || px[4 * i + 3] == 0) continue;
            const double a = px[4 * i + 3];
            sx += a * (c + 0.5 - n / 2.0);
            sy += a * -(r + 0.5 - n / 2.0);
            w += a;
        }
    *weight = w;
    // The arguments are swapped from the usual y, x so that zero is up and right is +90: sx 1 with
    // sy 0 gives 90. With no pixels the result is 0, so the caller has to check the weight as
    // well.
    return std::atan2(sx, sy) * 180.0 / M_PI;
}

TEST(PointerMaps, CompositedPointerLiesAlongItsAngle) {
    for (const Knob& k : kKnobs) {
        const int n = k.trim ? 168 : 260;
        const auto map = velmora::loadPointerMap(resource(k.name + ".q"));
        for (int variant : {1, 2}) {
            // Trims are tested with variant 1 only.
            if (k.trim && variant == 2) continue;
            const auto raster = velmora::loadPointerRaster(resource(k.name + "_" + std::to_string(variant) + ".png"));
            ASSERT_EQ(raster.side, n) << k.name;
            // Both ends, the middle and 135 degrees each way, so the trims with a 60-degree travel
            // are also composited beyond it.
            for (double theta : {k.fromDegrees, 0.0, k.toDegrees, -135.0, 135.0}) {
                const auto px = velmora::compositePointer(raster, map, float(theta), k.trim);
                ASSERT_EQ(px.size(), size_t(n) * n * 4);
                for (int kind : {1, 2}) {
                    double w = 0;
                    const double dir = pointerDirection(px, map, n, kind, &w);
                    // More than ten fully opaque pixels' worth of alpha, so that the direction
                    // below rests on a real mark and not on a few faint edge pixels.
                    EXPECT_GT(w, 255.0 * 10) << k.name << " kind " << kind << " at " << theta;
                    // The remainder folds the difference into -180 to 180, so angles on either
                    // side of straight down compare by the short way round: 179 against -135 is
                    // 314, which becomes -46.
                    EXPECT_NEAR(std::remainder(dir - theta, 360.0), 0.0, 3.0)
                        << k.name << " kind " << kind << " at " << theta;
                }
            }
        }
    }
}

TEST(PointerMaps, AtZeroThePointerPointsUpOnScreen) {
    const auto map = velmora::loadPointerMap(resource("knob0.q"));
    const auto raster = velmora::loadPointerRaster(resource("knob0_1.png"));
    const auto px = velmora::compositePointer(raster, map, 0.0f, false);
    ASSERT_FALSE(px.empty());
    int above = 0, below = 0;
    // Rows 0 to 129 are the upper half of the 260-pixel square. At angle zero even one faintly
    // visible pixel below it fails the test.
    for (int r = 0; r < 260; ++r)
        for (int c = 0; c < 260; ++c)
            if (px[4 * (size_t(r) * 260 + c) + 3] > 0) (r < 130 ? above : below)++;
    EXPECT_GT(above, 100);
    EXPECT_EQ(below, 0);
}

TEST(PointerMaps, PointerPixelsAreOpaqueAndTheVariantsDiffer) {
    const auto cream = velmora::loadPointerRaster(resource("knob0_1.png"));
    const auto amber = velmora::loadPointerRaster(resource("knob0_2.png"));
    const auto map = velmora::loadPointerMap(resource("knob0.q"));
    ASSERT_EQ(cream.side, 260);
    ASSERT_EQ(amber.side, 260);
    int differing = 0;
    for (size_t i = 0; i < size_t(260) * 260; ++i) {
        // The rasters are read here without compositing, so map and raster must line up pixel for
        // pixel as stored.
        if (map[3 * i + 2] == 0) continue;
        EXPECT_EQ(cream.rgba[4 * i + 3], 255);
        EXPECT_EQ(amber.rgba[4 * i + 3], 255);
        // Amber has clearly less blue than cream.
        if (amber.rgba[4 * i + 2] + 40 < cream.rgba[4 * i + 2]) ++differing;
    }
    EXPECT_GT(differing, 1000);
}

}  // namespace
