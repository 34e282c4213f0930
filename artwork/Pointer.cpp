/*
 * Computes a knob's pointer pixel by pixel, as a colour raster and a map of directions, and writes
 * each to its own file. Both arrays use the same row and column order, so entry i in one describes
 * pixel i in the other. The raster is stored as PNG through a Cairo surface, the map as bare
 * 16-bit values without a header.
 */
#include "artwork/Pointer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "artwork/Knob.h"

namespace velmora::artwork {

PointerArt makePointer(int n, double radius, const KnobShape& shape, Rgb colour, int ridges) {
    PointerArt art;
    art.side = n;
    art.rgba.assign(size_t(n) * n * 4, 0);
    art.map.assign(size_t(n) * n * 3, 0);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            // Measured from the pixel's centre. With an even n the knob's centre falls on a pixel
            // corner, so d is at least about 0.707 and the divisions below are never by zero.
            const double dx = c + 0.5 - n / 2.0, dyDown = r + 0.5 - n / 2.0;
            const double d = std::hypot(dx, dyDown);
            const size_t i = size_t(r) * n + c;
            // For dx = 3 and dyDown = -4, d is 5 and the stored pair is 9600, 12800.
            art.map[3 * i] = int16_t(std::lround(dx / d * 16000));
            art.map[3 * i + 1] = int16_t(std::lround(-dyDown / d * 16000));
            const double rho = d / kPixelsPerPoint / radius;
            int kind = 0;
            if (rho >= shape.innerFrom && rho <= shape.innerTo) kind = 1;
            // Tested last, so the outer band wins where the two ranges overlap.
            if (rho >= shape.outerFrom && rho <= shape.outerTo) kind = 2;
            art.map[3 * i + 2] = int16_t(kind);
            // Direction and kind are already stored, so the map is complete even where the raster
            // stays transparent.
            if (kind == 0) continue;
            // The print takes the light of the surface it sits on.
            const double x = dx / kPixelsPerPoint, y = dyDown / kPixelsPerPoint;
            const double light =
                kind == 1 ? 0.80 + 0.22 * capLight(x, y, radius * shape.cap) : 0.58 + 0.50 * skirtLight(x, y, ridges);
            // Adding 0.5 rounds to nearest, and the clamp keeps a light above 1 from overflowing
            // the byte.
            auto ch = [&](double v) { return uint8_t(std::clamp(v * light * 255.0 + 0.5, 0.0, 255.0)); };
            art.rgba[4 * i] = ch(colour.r);
            art.rgba[4 * i + 1] = ch(colour.g);
            art.rgba[4 * i + 2] = ch(colour.b);
            // Alpha is either 0 or 255, so the plain colours are already premultiplied.
            art.rgba[4 * i + 3] = 255;
        }
    return art;
}

bool writeRasterPng(const PointerArt& art, const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, art.side, art.side);
    auto* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int r = 0; r < art.side; ++r)
        for (int c = 0; c < art.side; ++c) {
            const uint8_t* p = &art.rgba[(size_t(r) * art.side + c) * 4];
            reinterpret_cast<uint32_t*>(data + r * stride)[c] =
                (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        }
    cairo_surface_mark_dirty(s);
    const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

bool writeMap(const PointerArt& art, const std::string& path) {
    std::vector<char> bytes(art.map.size() * 2);
    for (size_t i = 0; i < art.map.size(); ++i) {
        // Split by shifts, low byte first, so the file is the same on any host: -2 becomes FE FF.
        const auto v = static_cast<uint16_t>(art.map[i]);
        bytes[2 * i] = char(v & 0xFF);
        bytes[2 * i + 1] = char(v >> 8);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

}  // namespace velmora::artwork
