// The pointer compositing arithmetic and the raster/map loaders, on small hand-made inputs.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "panel/PointerCompositing.h"

namespace {

using velmora::compositePointer;

// A 2 × 2 raster, every pixel opaque (200, 100, 50).
std::vector<uint8_t> solid() {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 4; ++i) rgba.insert(rgba.end(), {200, 100, 50, 255});
    return rgba;
}

TEST(Compositing, FullPartialAndSkippedPixels) {
    // Three values per pixel: a direction's x and y, where 16000 stands for 1, then the kind. 272
    // / 16000 gives the 0.017 below.
    const std::vector<int16_t> map = {
        0,     16000,  1,  // straight up, inner: full coverage at 0 degrees
        272,   15998,  1,  // 0.017 off the line: coverage one half
        0,     -16000, 2,  // straight down: behind the pointer
        16000, 0,      0,  // kind 0 never draws
    };
    const auto out = compositePointer(solid().data(), 2, map, 0.0f, false);
    ASSERT_EQ(out.size(), 16u);
    EXPECT_EQ((std::vector<uint8_t>(out.begin(), out.begin() + 4)), (std::vector<uint8_t>{200, 100, 50, 255}));
    EXPECT_EQ(out[7], 128);  // truncate(0.5 × 255 + 0.5)
    // Red is scaled by the coverage too, 200 × 0.5, so the output is premultiplied.
    EXPECT_EQ(out[4], 100);
    // The last two pixels stay wholly zero, colour as well as alpha.
    for (int i = 8; i < 16; ++i) EXPECT_EQ(out[i], 0);
}

TEST(Compositing, PositiveAnglesTurnTowardsPlusNx) {
    // Four pixels facing right, left, up and down. Their alphas are bytes 3, 7, 11 and 15, so a
    // quarter turn to the right must cover the first and leave the next two empty.
    const std::vector<int16_t> map = {16000, 0, 2, -16000, 0, 2, 0, 16000, 2, 0, -16000, 2};
    const auto right = compositePointer(solid().data(), 2, map, 90.0f, false);
    EXPECT_EQ(right[3], 255);
    EXPECT_EQ(right[7], 0);
    EXPECT_EQ(right[11], 0);
    const auto left = compositePointer(solid().data(), 2, map, -90.0f, true);
    EXPECT_EQ(left[3], 0);
    EXPECT_EQ(left[7], 255);
}

TEST(Compositing, ShortMapOrMissingRasterGivesNothing) {
    // A 2 × 2 raster needs 4 × 3 = 12 values, so this map is one short.
    const std::vector<int16_t> map(11, 0);
    EXPECT_TRUE(compositePointer(solid().data(), 2, map, 0.0f, false).empty());
    // The map has its full 12 values here, so the missing raster alone has to give the empty
    // result.
    EXPECT_TRUE(compositePointer(nullptr, 0, std::vector<int16_t>(12, 0), 0.0f, false).empty());
}

TEST(Compositing, MapFileIsLittleEndianAndIgnoresAnOddByte) {
    const std::string path = testing::TempDir() + "/map.q";
    {
        // The inner scope closes the stream, so the bytes are in the file before it is loaded.
        std::ofstream out(path, std::ios::binary);
        // Low byte first: 80 3E is 0x3E80 = 16000, and 00 C1 is 0xC100, which as a signed value is
        // 49408 - 65536 = -16128. The seventh byte has no partner and is dropped.
        const unsigned char bytes[] = {0x80, 0x3E, 0x00, 0xC1, 0x02, 0x00, 0x7F};
        out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
    EXPECT_EQ(velmora::loadPointerMap(path), (std::vector<int16_t>{16000, -16128, 2}));
    EXPECT_TRUE(velmora::loadPointerMap(path + ".missing").empty());
    std::remove(path.c_str());
}

TEST(Compositing, RasterLoadsAsPremultipliedRgba) {
    const std::string path = testing::TempDir() + "/raster.png";
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 2);
    cairo_t* cr = cairo_create(s);
    // SOURCE stores the colour and alpha as given instead of blending them with what is there.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_rectangle(cr, 0, 0, 1, 1);
    cairo_set_source_rgba(cr, 1, 0, 0, 1);
    cairo_fill(cr);
    cairo_rectangle(cr, 1, 0, 1, 1);
    cairo_set_source_rgba(cr, 0, 0, 1, 0.5);
    cairo_fill(cr);
    cairo_destroy(cr);
    // PNG keeps colour unpremultiplied, so the half-transparent blue is written at full strength
    // and has to be multiplied by its alpha again on loading.
    ASSERT_EQ(cairo_surface_write_to_png(s, path.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(s);

    const velmora::PointerRaster r = velmora::loadPointerRaster(path);
    ASSERT_EQ(r.side, 2);
    ASSERT_EQ(r.rgba.size(), 16u);
    EXPECT_EQ((std::vector<uint8_t>(r.rgba.begin(), r.rgba.begin() + 4)), (std::vector<uint8_t>{255, 0, 0, 255}));
    // Red of the blue pixel. In Cairo's own byte order on a little-endian machine blue would come
    // first, so this shows that the channels were reordered.
    EXPECT_EQ(r.rgba[4], 0);
    EXPECT_NEAR(r.rgba[6], 128, 1);  // blue, premultiplied by alpha 0.5
    EXPECT_NEAR(r.rgba[7], 128, 1);
    // The bottom row was never painted and keeps the new surface's transparency.
    EXPECT_EQ(r.rgba[15], 0);
    EXPECT_EQ(velmora::loadPointerRaster(path + ".missing").side, 0);
    std::remove(path.c_str());
}

}  // namespace
