/*
 * Draws a knob with its pointer turned to the control's value. The value gives an angle and the
 * switches give a variant; when either differs from what the cached pointer shows, a new raster is
 * composed and kept in the state. The cached image is then painted, with a grey disc on top for an
 * inert knob. One row number indexes the knob table, the images, the controls and the cache, so
 * their orders must agree.
 */
#include "panel/KnobPointers.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

#include "panel/PanelImages.h"
#include "ui/drawing/Context.h"
#include "ui/drawing/Drawing.h"

namespace velmora::panel {

namespace {

// Premultiplied RGBA bytes as a Cairo image (native-endian ARGB words).
zam::ui::Image imageFromRgba(const std::vector<std::uint8_t>& rgba, int side) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        // Cairo returns an error surface and not null, so the status tells of failure and the
        // object still has to be destroyed.
        cairo_surface_destroy(s);
        return {};
    }
    // Pending drawing must be finished before the pixels are written directly.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    // Cairo may pad its rows, so they are reached by stride, while the source bytes are packed:
    // with a side of 64, row 1 and column 2 start at (64 + 2) * 4 = 264.
    const int stride = cairo_image_surface_get_stride(s);
    for (int r = 0; r < side; ++r) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(r) * stride);
        for (int col = 0; col < side; ++col) {
            const std::uint8_t* p = &rgba[(static_cast<std::size_t>(r) * side + col) * 4];
            // The bytes 10 20 30 FF become the word FF102030. Building a whole word leaves the
            // byte order to the machine, as the format expects.
            row[col] = (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
        }
    }
    // Tells Cairo that the pixels changed behind its back, so that it does not use an older cached
    // copy.
    cairo_surface_mark_dirty(s);
    return zam::ui::Image(s, side, side);
}

// Variants count from 1 and the image table from 0, hence the subtraction.
zam::ui::Image compose(int row, int variant, float angle) {
    const Images& im = images();
    const PointerRaster& raster = im.knob[row][variant - 1];
    const std::vector<std::uint8_t> rgba = compositePointer(raster, im.pointerMap[row], angle, kKnobs[row].trim);
    if (rgba.empty()) return {};
    return imageFromRgba(rgba, raster.side);
}

void drawUpright(const zam::ui::Image& image, const KnobRow& k) {
    cairo_t* cr = zam::ui::cg();
    zam::ui::SavedState saved;
    // Cairo draws rows top-down, so the raster goes in as it is, without a flip.
    const double half = k.size().half;
    // Moving before scaling keeps the offset in panel units. With a half of 20 and an image 80
    // pixels wide, the scale is 40 / 80 = 0.5.
    cairo_translate(cr, k.center.x - half, k.center.y - half);
    cairo_scale(cr, 2 * half / image.pixelWidth(), 2 * half / image.pixelHeight());
    cairo_set_source_surface(cr, image.surface(), 0, 0);
    // The filter belongs to the source pattern, so it must be set after the source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
}

void shade(const KnobRow& k) {
    cairo_t* cr = zam::ui::cg();
    const zam::ui::Color grey = zam::ui::rgb(0xB4B2AE, 0.5);
    // Drops any path left over, which the arc would otherwise be joined to.
    cairo_new_path(cr);
    // A main knob's disc sits half a point left of its centre.
    const double x = k.trim ? k.center.x : k.center.x - 0.5;
    cairo_arc(cr, x, k.center.y + 1, k.size().body, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, grey.red, grey.green, grey.blue, grey.alpha);
    cairo_fill(cr);
}

}  // namespace

// A value of 2.5 in 0 to 10 gives 0.25, which on a sweep from -135 to 135 is -67.5. Values outside
// the range stop at the ends. The range must not be empty, since it is the divisor.
float pointerAngle(const zam::ui::Control& control, int row) {
    const KnobRow& k = kKnobs[row];
    const float n = std::clamp((control.value - control.minValue) / (control.maxValue - control.minValue), 0.0f, 1.0f);
    return k.minAngle + (k.maxAngle - k.minAngle) * n;
}

// Variant 2 needs a main knob with stressor on and mid off; any other case gives 1.
int pointerVariant(int row, const Switches& s) { return s.stressor && !kKnobs[row].trim && !s.mid ? 2 : 1; }

void drawKnobPointer(const zam::ui::PanelController& c, State& state, int row, const Switches& s) {
    const int variant = pointerVariant(row, s);
    const float angle = pointerAngle(c.controls[static_cast<std::size_t>(row)], row);
    // A reference, so a newly composed pointer stays in the state for the next draw.
    ComposedPointer& pointer = state.pointers[row];
    // Compositing runs per pixel, so only a moved knob or a changed look pays for it.
    if (!pointer.shows(angle, variant)) pointer = {compose(row, variant, angle), angle, variant};
    if (pointer.image) drawUpright(pointer.image, kKnobs[row]);
    // The grey goes over the image and not into it, so a knob that turns inert needs no new raster
    // for the shade.
    if (inert(s, kKnobs[row].param)) shade(kKnobs[row]);
}

}  // namespace velmora::panel
