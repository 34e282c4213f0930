// Which lit state each plate holds, that lit differences stay inside the parts the panel cuts,
// and that the meter's scale is printed where the needle lands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/artwork/Pixels.h"

namespace {

struct PanelRect {
    double x, y, w, h;
};

// Panel rectangles: switch hot spots, cartridge lamps, meter window.
constexpr PanelRect kPower{292, 118, 68, 72}, kHigh{364, 118, 68, 72}, kMid{436, 118, 68, 72};
constexpr PanelRect kLampA{1014, 90, 69, 69}, kLampS{1014, 204, 69, 69};
constexpr PanelRect kMeter{67.5, 122, 196, 65.5};

// Where plates may differ: the four parts (plate coordinates moved to panel) and the cartridge areas.
const std::vector<PanelRect> kLitAreas = {{50, 102, 228, 100}, {280, 110, 82, 152}, {362, 110, 72, 152},
                                          {434, 110, 80, 152}, {526, 72, 614, 104}, {526, 186, 614, 104}};

class Plates : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        plates =
            new std::vector<Pixels>{Pixels::load("plate1.png"), Pixels::load("plate2.png"), Pixels::load("plate3.png")};
    }
    static void TearDownTestSuite() { delete plates; }
    void SetUp() override {
        for (const Pixels& p : *plates) ASSERT_EQ(p.width, 2400);
    }
    static double mean(int plate, PanelRect r) { return (*plates)[plate].meanPanel(r.x, r.y, r.w, r.h); }
    static std::vector<Pixels>* plates;
};
std::vector<Pixels>* Plates::plates = nullptr;

TEST_F(Plates, PowerAndHighAreLitOnPlate1MidOnPlate2) {
    EXPECT_GT(mean(0, kPower), mean(1, kPower) + 20);
    EXPECT_GT(mean(0, kHigh), mean(1, kHigh) + 20);
    EXPECT_GT(mean(1, kMid), mean(0, kMid) + 20);
    EXPECT_GT(mean(0, kMeter), mean(1, kMeter) + 40);
}

TEST_F(Plates, ChosenCartridgeLampIsLit) {
    EXPECT_GT(mean(0, kLampA), mean(1, kLampA) + 15);
    EXPECT_GT(mean(1, kLampS), mean(0, kLampS) + 15);
    // MID mode lights neither cartridge.
    EXPECT_LT(mean(2, kLampA), mean(0, kLampA) - 15);
    EXPECT_LT(mean(2, kLampS), mean(1, kLampS) - 15);
}

TEST_F(Plates, PlatesDifferOnlyInsideLitAreas) {
    auto inLitArea = [](int x, int y) {
        const double px = (x + 0.5) / 2, py = (y + 0.5) / 2 + 36;
        for (const PanelRect& r : kLitAreas)
            if (px >= r.x && px < r.x + r.w && py >= r.y && py < r.y + r.h) return true;
        return false;
    };
    for (int other : {1, 2}) {
        int outside = 0;
        for (int y = 0; y < 1000; ++y)
            for (int x = 0; x < 2400; ++x)
                if ((*plates)[0].argb[size_t(y) * 2400 + x] != (*plates)[other].argb[size_t(y) * 2400 + x] &&
                    !inLitArea(x, y))
                    ++outside;
        EXPECT_EQ(outside, 0) << "plate1 vs plate" << other + 1;
    }
}

// Needle positions: x = 168 f + 82.7.
TEST_F(Plates, MeterMarksSitWhereTheNeedleLands) {
    const Pixels& p = (*plates)[0];
    // Rows below the scale's baseline that only the labelled marks cross.
    const int y0 = int((141.5 - 36) * 2), y1 = int((143.5 - 36) * 2);
    for (double x : {89.4, 123.0, 148.2, 166.7, 183.5, 213.7, 242.3}) {
        const int c = int(std::lround(x * 2));
        double darkest = 1e9, face = 0, weighted = 0, weight = 0;
        for (int col = c - 5; col <= c + 5; ++col) {
            double l = 0;
            for (int y = y0; y < y1; ++y) l += p.luminance(col, y) / (y1 - y0);
            darkest = std::min(darkest, l);
            face = std::max(face, l);
        }
        for (int col = c - 5; col <= c + 5; ++col) {
            double l = 0;
            for (int y = y0; y < y1; ++y) l += p.luminance(col, y) / (y1 - y0);
            weighted += (face - l) * (col + 0.5);
            weight += face - l;
        }
        EXPECT_GT(face, 150) << "lit face around x " << x;
        EXPECT_LT(darkest, face * 0.45) << "dark tick at x " << x;
        EXPECT_NEAR(weighted / weight, x * 2, 1.0) << "tick centre at x " << x;
    }
}

}  // namespace
