/*
 * Fills part of a surface with brushed metal by computing each pixel from hashed noise. The
 * randomness comes from hashUnit, a pure function of column, row and seed, so no generator state
 * is kept. Different seed offsets give the streaks, the fine grain and the dither their own noise.
 */
#include "artwork/Texture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmora::artwork {

double hashUnit(uint32_t x, uint32_t y, uint32_t seed) {
    uint64_t h = (uint64_t(x) * 0x9E3779B97F4A7C15ull) ^ (uint64_t(y) * 0xC2B2AE3D27D4EB4Full) ^ (uint64_t(seed) << 17);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    // The top 53 bits fit a double exactly, and scaling by 2^-53 keeps the result below 1.
    return (h >> 11) * (1.0 / 9007199254740992.0);
}

void paintBrushed(Canvas& canvas, double originX, double originY, Rect area, Rgb base, uint32_t seed) {
    // Pending Cairo drawing must reach the memory before the pixels are written directly, and the
    // matching mark_dirty at the end tells Cairo they changed.
    cairo_surface_flush(canvas.surface);
    const int w = cairo_image_surface_get_width(canvas.surface);
    const int h = cairo_image_surface_get_height(canvas.surface);
    const int stride = cairo_image_surface_get_stride(canvas.surface) / 4;
    auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(canvas.surface));
    // The bounds are cut to the surface, so an area reaching past it never writes outside the
    // buffer.
    const int x0 = std::max(0, int((area.x - originX) * kPixelsPerPoint));
    const int y0 = std::max(0, int((area.y - originY) * kPixelsPerPoint));
    const int x1 = std::min(w, int((area.x + area.w - originX) * kPixelsPerPoint));
    const int y1 = std::min(h, int((area.y + area.h - originY) * kPixelsPerPoint));
    constexpr int kKnot = 56;  // grain streak length in pixels

    // Depends on the rows running top down. The weights 0.55 and 0.45 add up to 1, so it stays
    // within -1 to 1.
    double rowCarry = 0.0;
    for (int y = y0; y < y1; ++y) {
        // Neighbouring rows share part of their grain, as a brushing pass does.
        rowCarry = 0.55 * (hashUnit(7, y, seed) * 2 - 1) + 0.45 * rowCarry;
        // Each row starts its streaks at another offset, otherwise their joints would line up in
        // columns.
        const double shift = hashUnit(11, y, seed) * kKnot;
        for (int x = x0; x < x1; ++x) {
            const double u = (x + shift) / kKnot;
            const int k = int(std::floor(u));
            double f = u - k;
            // Eases the blend so that streaks join without a kink: 0.25 becomes 0.15625.
            f = f * f * (3 - 2 * f);
            const double a = hashUnit(k, y, seed + 1), b = hashUnit(k + 1, y, seed + 1);
            const double streak = (a + (b - a) * f) * 2 - 1;
            const double grain = hashUnit(x, y, seed + 2) * 2 - 1;
            // Light from the upper left: brighter towards the top-left corner of the area.
            const double sx = (x - x0) / double(std::max(1, x1 - x0)), sy = (y - y0) / double(std::max(1, y1 - y0));
            const double light = 0.020 * (1.0 - 0.55 * sx - 0.45 * sy) - 0.004 +
                                 0.012 * std::exp(-((sx - 0.18) * (sx - 0.18) * 6 + (sy - 0.05) * (sy - 0.05) * 3));
            const double v = light + 0.0060 * rowCarry + 0.0075 * streak + 0.0030 * grain;
            // Added before the cast truncates, so 40.3 becomes 41 in about 30% of pixels and slow
            // gradients show no bands. The channels share one value, which keeps the noise free of
            // colour.
            const double dither = hashUnit(x, y, seed + 3);
            auto chan = [&](double c, double tint) {
                return uint32_t(std::clamp((c + v * tint) * 255.0 + dither, 0.0, 255.0));
            };
            px[y * stride + x] = 0xFF000000u | (chan(base.r, 1.0) << 16) | (chan(base.g, 1.0) << 8) | chan(base.b, 1.1);
        }
    }
    cairo_surface_mark_dirty(canvas.surface);
}

}  // namespace velmora::artwork
