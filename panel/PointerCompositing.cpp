/*
 * Loads a knob's colour raster and its pointer map, and cuts a pointer at a given angle out of
 * them. The raster is never rotated: for each pixel the map gives a position on the knob and a
 * kind, the angle decides whether that position lies under the pointer, and the colour comes from
 * the same pixel of the raster. Raster and map must therefore describe the same square.
 */
#include "panel/PointerCompositing.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace velmora {

PointerRaster loadPointerRaster(const std::string& path) {
    PointerRaster out;
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        // Cairo returns an error surface rather than null, and that too has to be destroyed.
        cairo_surface_destroy(s);
        return out;
    }
    cairo_surface_flush(s);
    const int n = cairo_image_surface_get_width(s);
    const int h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const bool hasAlpha = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
    const unsigned char* data = cairo_image_surface_get_data(s);
    out.side = n;
    // Zero filled, so an image shorter than it is wide ends in transparent rows; a taller one is
    // cut at n rows.
    out.rgba.assign(static_cast<size_t>(n) * n * 4, 0);
    // Cairo keeps native-endian 32-bit words (A in the top byte), already premultiplied.
    for (int y = 0; y < std::min(n, h); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < n; ++x) {
            const uint32_t p = row[x];
            uint8_t* o = &out.rgba[(static_cast<size_t>(y) * n + x) * 4];
            o[0] = static_cast<uint8_t>(p >> 16);
            o[1] = static_cast<uint8_t>(p >> 8);
            o[2] = static_cast<uint8_t>(p);
            // An RGB24 surface leaves its top byte undefined, so alpha is set to opaque instead of
            // read.
            o[3] = hasAlpha ? static_cast<uint8_t>(p >> 24) : 255;
        }
    }
    cairo_surface_destroy(s);
    return out;
}

std::vector<int16_t> loadPointerMap(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> map(bytes.size() / 2);
    for (size_t i = 0; i < map.size(); ++i)
        map[i] = static_cast<int16_t>(static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
    return map;
}

std::vector<uint8_t> compositePointer(const uint8_t* rgba, int side, const std::vector<int16_t>& map,
                                      float angleDegrees, bool trim) {
    if (side <= 0 || rgba == nullptr) return {};
    const size_t pixels = static_cast<size_t>(side) * side;
    // Each pixel takes three values, nx, ny and kind, so a short map would be read past its end.
    if (map.size() < 3 * pixels) return {};

    const float theta = angleDegrees * 3.14159265358979323846f / 180.0f;
    const float s = std::sin(theta), c = std::cos(theta);
    const float ramp = trim ? 0.0083f : 0.005f;
    std::vector<uint8_t> out(pixels * 4, 0);
    for (size_t i = 0; i < pixels; ++i) {
        const int kind = map[3 * i + 2];
        if (kind == 0) continue;
        const float nx = map[3 * i] / 16000.0f, ny = map[3 * i + 1] / 16000.0f;
        const bool inner = kind == 1;
        // Distance along the pointer's direction (s, c); dist below is the distance sideways from
        // its centre line. At 90 degrees along is nx and dist is |ny|. Negative values of along,
        // the far side of the knob, fall to the next test.
        const float along = nx * s + ny * c;
        if (along < (inner ? 0.10f : 0.36f)) continue;
        const float dist = std::fabs(nx * c - ny * s);
        // A soft edge centred on the half width: for an inner pixel of a main knob coverage is 1
        // up to 0.0145, 0.5 at 0.017 and 0 from 0.0195.
        const float coverage = std::clamp(((inner ? 0.017f : 0.02f) - dist) / ramp + 0.5f, 0.0f, 1.0f);
        if (coverage <= 0.0f) continue;
        // Colour and alpha take the same coverage, which keeps the result premultiplied: at 0.5 a
        // channel of 200 becomes 100 and alpha 128.
        for (int ch = 0; ch < 3; ++ch)
            out[4 * i + ch] = static_cast<uint8_t>(static_cast<int>(rgba[4 * i + ch] * coverage + 0.5f));
        out[4 * i + 3] = static_cast<uint8_t>(static_cast<int>(coverage * 255.0f + 0.5f));
    }
    return out;
}

}  // namespace velmora
