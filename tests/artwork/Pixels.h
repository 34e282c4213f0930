#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

// A PNG of the bundle's Resources as straight 8-bit channels, for measuring.
struct Pixels {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;  // Cairo's premultiplied words, row by row

    static Pixels load(const std::string& name) {
        Pixels p;
        cairo_surface_t* s =
            cairo_image_surface_create_from_png((std::string(VELMORA_RESOURCES_DIR) + "/" + name).c_str());
        if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
            p.width = cairo_image_surface_get_width(s);
            p.height = cairo_image_surface_get_height(s);
            const int stride = cairo_image_surface_get_stride(s);
            const unsigned char* d = cairo_image_surface_get_data(s);
            p.argb.resize(size_t(p.width) * p.height);
            for (int y = 0; y < p.height; ++y)
                for (int x = 0; x < p.width; ++x)
                    p.argb[size_t(y) * p.width + x] = reinterpret_cast<const uint32_t*>(d + y * stride)[x];
        }
        cairo_surface_destroy(s);
        return p;
    }

    double luminance(int x, int y) const {
        const uint32_t v = argb[size_t(y) * width + x];
        return 0.2126 * ((v >> 16) & 0xFF) + 0.7152 * ((v >> 8) & 0xFF) + 0.0722 * (v & 0xFF);
    }

    // Mean luminance over a rectangle in panel points of a plate (2 px/pt, plate top at panel y 36).
    double meanPanel(double x, double y, double w, double h) const {
        const int x0 = int(x * 2), y0 = int((y - 36) * 2), x1 = int((x + w) * 2), y1 = int((y + h - 36) * 2);
        double sum = 0;
        for (int j = y0; j < y1; ++j)
            for (int i = x0; i < x1; ++i) sum += luminance(i, j);
        return sum / ((x1 - x0) * double(y1 - y0));
    }
};
