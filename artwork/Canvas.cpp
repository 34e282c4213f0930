/*
 * Sets up a cairo image surface measured in panel points and supplies the colour, path, text and
 * blur helpers for drawing on it. The constructor fixes scale and origin once, so callers pass
 * panel coordinates unchanged and writePng saves the result. setColor and roundedRect leave a
 * source and a path behind for the caller's fill or stroke, while drawText puts the source back.
 * blurSurface bypasses the context and edits pixels directly.
 */
#include "artwork/Canvas.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "artwork/Layout.h"

namespace velmora::artwork {

Canvas::Canvas(double originX, double originY, double widthPoints, double heightPoints) {
    // The casts drop a fractional pixel: 10.3 points give 20.6, so 20 pixels.
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(widthPoints * kPixelsPerPoint),
                                         static_cast<int>(heightPoints * kPixelsPerPoint));
    cr = cairo_create(surface);
    cairo_scale(cr, kPixelsPerPoint, kPixelsPerPoint);
    // Coming after the scale, the shift is in points: with originX 100, x = 110 lands on pixel
    // (110 - 100) * 2 = 20.
    cairo_translate(cr, -originX, -originY);
}

Canvas::~Canvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

bool Canvas::writePng(const std::string& path) const {
    cairo_surface_flush(surface);
    return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

void setColor(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Keeps the first arc from being joined to a point left by an earlier path. Cairo adds the
    // straight sides between the arcs itself; r may be at most half the shorter side.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

namespace {

// Geometric face for captions (stands in for Futura), humanist face for numerals.
PangoFontDescription* describe(Face face, double size) {
    PangoFontDescription* d = pango_font_description_new();
    const bool caption = face == Face::Caption || face == Face::CaptionBold;
    pango_font_description_set_family(d, caption ? "League Spartan" : "Lato");
    PangoWeight w = PANGO_WEIGHT_MEDIUM;
    if (face == Face::CaptionBold) w = PANGO_WEIGHT_BOLD;
    if (face == Face::NumeralBold) w = PANGO_WEIGHT_SEMIBOLD;
    if (face == Face::Numeral) w = PANGO_WEIGHT_NORMAL;
    pango_font_description_set_weight(d, w);
    pango_font_description_set_absolute_size(d, size * PANGO_SCALE);
    return d;
}

}  // namespace

void drawText(cairo_t* cr, const std::string& s, double x, double y, double size, Face face, Rgb color, double alpha,
              double kern, Align align) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), fo);
    // The layout existed before its context got these options, so it must be told to drop what it
    // derived from the old ones.
    pango_layout_context_changed(layout);
    cairo_font_options_destroy(fo);

    PangoFontDescription* d = describe(face, size);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    if (kern != 0.0) {
        PangoAttrList* attrs = pango_attr_list_new();
        pango_attr_list_insert(attrs, pango_attr_letter_spacing_new(static_cast<int>(kern * PANGO_SCALE)));
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }
    pango_layout_set_text(layout, s.c_str(), -1);
    // Centre the ink box so caps-only captions sit where they are placed.
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    const double inkX = ink.x / double(PANGO_SCALE), inkW = ink.width / double(PANGO_SCALE);
    const double inkY = ink.y / double(PANGO_SCALE), inkH = ink.height / double(PANGO_SCALE);
    cairo_save(cr);
    setColor(cr, color, alpha);
    // Pango draws from the layout's origin, so the ink offset is taken off. With x = 100, inkX = 1
    // and inkW = 20, Center moves to 89 and the ink spans 90 to 110; Left moves to 99 and it
    // starts at 100.
    cairo_move_to(cr, x - inkX - (align == Align::Center ? inkW / 2 : 0.0), y - inkY - inkH / 2);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
}

void blurSurface(cairo_surface_t* s, int radius) {
    if (radius < 1) return;
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s) / 4;
    auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
    std::vector<uint32_t> line(std::max(w, h));
    auto pass = [&](int count, int length, auto at) {
        for (int i = 0; i < count; ++i) {
            // The pass overwrites its own input, so it reads from this copy.
            for (int j = 0; j < length; ++j) line[j] = *at(i, j);
            for (int ch = 0; ch < 32; ch += 8) {
                int sum = 0;
                // Past either end the edge pixel repeats, so the window keeps 2 * radius + 1
                // samples and the borders do not fade.
                auto get = [&](int j) { return static_cast<int>((line[std::clamp(j, 0, length - 1)] >> ch) & 0xFF); };
                for (int j = -radius; j <= radius; ++j) sum += get(j);
                for (int j = 0; j < length; ++j) {
                    uint32_t* p = at(i, j);
                    const uint32_t v = static_cast<uint32_t>(sum / (2 * radius + 1));
                    *p = (*p & ~(0xFFu << ch)) | (v << ch);
                    sum += get(j + radius + 1) - get(j - radius);
                }
            }
        }
    };
    for (int k = 0; k < 3; ++k) {
        pass(h, w, [&](int y, int x) { return px + y * stride + x; });
        pass(w, h, [&](int x, int y) { return px + y * stride + x; });
    }
    cairo_surface_mark_dirty(s);
}

}  // namespace velmora::artwork
