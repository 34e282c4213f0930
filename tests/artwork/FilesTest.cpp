// The generated artwork is all there, at the sizes the panel draws it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "panel/PointerCompositing.h"
#include "tests/artwork/Pixels.h"

namespace {

// Pixels::load leaves both sizes at 0 when it can't read the PNG, so a missing file fails here
// too, under its name.
void expectSize(const std::string& name, int w, int h) {
    const Pixels p = Pixels::load(name);
    EXPECT_EQ(p.width, w) << name;
    EXPECT_EQ(p.height, h) << name;
}

TEST(ArtworkFiles, PlatesAndDrawerHaveTheirPixelSizes) {
    // At two pixels per point a plate covers 1200 × 500 points.
    for (const char* plate : {"plate1.png", "plate2.png", "plate3.png"}) expectSize(plate, 2400, 1000);
    expectSize("drawer.png", 2400, 340);
}

TEST(ArtworkFiles, PointerRastersAreSquareAtTwoPixelsPerPoint) {
    for (int k = 0; k < 4; ++k) {
        // Each knob has two rasters and each trim one, 130 and 84 points across.
        expectSize("knob" + std::to_string(k) + "_1.png", 260, 260);
        expectSize("knob" + std::to_string(k) + "_2.png", 260, 260);
        expectSize("trim" + std::to_string(k) + "_1.png", 168, 168);
    }
}

TEST(ArtworkFiles, PointerMapsHoldThreeValuesPerPixel) {
    for (int k = 0; k < 4; ++k)
        for (auto [name, n] : {std::pair{"knob", 260}, std::pair{"trim", 168}}) {
            const std::string file = std::string(VELMORA_RESOURCES_DIR) + "/" + name + std::to_string(k) + ".q";
            // Stops the test here, because file_size throws when the file is missing.
            ASSERT_TRUE(std::filesystem::exists(file)) << file;
            // Three 16-bit values per pixel: 3 × 260 × 260 × 2 = 405600 bytes for a knob. The
            // exact size matters because the loader drops an odd last byte, which the count below
            // would not show.
            EXPECT_EQ(std::filesystem::file_size(file), size_t(3) * n * n * 2) << file;
            EXPECT_EQ(velmora::loadPointerMap(file).size(), size_t(3) * n * n) << file;
        }
}

TEST(ArtworkFiles, FontsAndTheirAliasFileAreInstalled) {
    for (const char* f :
         {"Lato-Regular.ttf", "Lato-Semibold.ttf", "LeagueSpartan-Medium.otf", "LeagueSpartan-Bold.otf", "fonts.conf"})
        EXPECT_TRUE(std::filesystem::exists(std::string(VELMORA_RESOURCES_DIR) + "/" + f)) << f;
}

}  // namespace
