// Composes the panel from the generated files the way the panel paints it, with every knob's
// pointer composited at both ends and the middle of its arc:
//   velmora-artwork-preview OUT.png [--resources DIR] [--scale S] [--power 0|1] [--mid 0|1]
//                           [--stressor 0|1] [--meter dB] [--angles a,b,...]
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "artwork/Layout.h"
#include "artwork/Meter.h"
#include "panel/PointerCompositing.h"

using namespace velmora;
using namespace velmora::artwork;

namespace {

using panel::kKnobs;

// Adds a panel rectangle to the current path.
void addRect(cairo_t* cr, const panel::CGRect& r) { cairo_rectangle(cr, r.x, r.y, r.width, r.height); }

// The caller owns the surface. A missing image gives null after a message, and the rest of the
// preview is still drawn without it.
cairo_surface_t* loadPng(const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "missing %s\n", path.c_str());
        cairo_surface_destroy(s);
        return nullptr;
    }
    return s;
}

// Draws the part `r` (plate points) of a plate image at its place on the panel.
void drawPart(cairo_t* cr, cairo_surface_t* plate, Rect r) {
    if (!plate) return;
    // Pixels per point, taken from the image itself, so plates of another resolution still fit.
    // The plate must span the full panel width: 2400 pixels over 1200 points gives 2.
    const double k = cairo_image_surface_get_width(plate) / panel::kWidth;
    cairo_save(cr);
    // The clip is set in panel points, before the scale below changes the units to image pixels.
    cairo_rectangle(cr, r.x, r.y + kPlateTop, r.w, r.h);
    cairo_clip(cr);
    cairo_translate(cr, 0, kPlateTop);
    cairo_scale(cr, 1 / k, 1 / k);
    cairo_set_source_surface(cr, plate, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Premultiplied RGBA bytes into a Cairo image (native-endian ARGB words).
cairo_surface_t* surfaceFromRgba(const std::vector<uint8_t>& rgba, int side) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    auto* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) {
            // The bytes are in R, G, B, A order, and the shifts build the word by value, so the
            // byte order of the host does not matter.
            const uint8_t* p = &rgba[(size_t(r) * side + c) * 4];
            reinterpret_cast<uint32_t*>(data + r * stride)[c] =
                (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        }
    cairo_surface_mark_dirty(s);
    return s;
}

// An item that is not a number becomes 0, so "-120,,45" gives -120, 0 and 45. An empty string
// gives no angles.
std::vector<float> parseAngles(const char* s) {
    std::vector<float> out;
    std::stringstream in(s);
    std::string item;
    while (std::getline(in, item, ',')) out.push_back(std::strtof(item.c_str(), nullptr));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s OUT.png [--resources DIR] [--scale S] [--power 0|1] [--mid 0|1] "
                     "[--stressor 0|1] [--meter dB] [--angles a,b,...]\n",
                     argv[0]);
        return 2;
    }
    std::string out = argv[1], dir = VELMORA_RESOURCES_DIR;
    double scale = 2, meter = 0;
    bool power = true, mid = false, stressor = false, explicitAngles = false;
    std::vector<float> angles;
    // Options are read in pairs after the output path. An unknown option is skipped with its
    // value, and a last option without a value is ignored.
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string opt = argv[i];
        const char* v = argv[i + 1];
        if (opt == "--resources")
            dir = v;
        else if (opt == "--scale")
            scale = std::atof(v);
        else if (opt == "--power")
            power = std::atoi(v) != 0;
        else if (opt == "--mid")
            mid = std::atoi(v) != 0;
        else if (opt == "--stressor")
            stressor = std::atoi(v) != 0;
        else if (opt == "--meter")
            meter = std::atof(v);
        else if (opt == "--angles")
            angles = parseAngles(v), explicitAngles = true;
    }

    cairo_surface_t* plates[3] = {loadPng(dir + "/plate1.png"), loadPng(dir + "/plate2.png"),
                                  loadPng(dir + "/plate3.png")};
    cairo_surface_t* drawer = loadPng(dir + "/drawer.png");
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(panel::kWidth * scale),
                                                         int((kDrawer.y + kDrawer.h) * scale));
    cairo_t* cr = cairo_create(target);
    // From here on coordinates are panel points, whatever the output scale.
    cairo_scale(cr, scale, scale);

    // Header strip and body, as the panel paints them.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kPlateTop);
    cairo_pattern_add_color_stop_rgb(g, 0, 34 / 255.0, 35 / 255.0, 38 / 255.0);
    cairo_pattern_add_color_stop_rgb(g, 1, 18 / 255.0, 19 / 255.0, 21 / 255.0);
    cairo_rectangle(cr, 0, 0, panel::kWidth, kPlateTop);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_set_source_rgb(cr, 12 / 255.0, 12 / 255.0, 14 / 255.0);
    cairo_rectangle(cr, 0, kPlateTop, panel::kWidth, kPlate.h + kDrawer.h);
    cairo_fill(cr);

    // Base plate and lit parts, chosen as the static painter chooses them.
    drawPart(cr, plates[mid ? 2 : stressor ? 1 : 0], {0, 0, kPlate.w, kPlate.h});
    drawPart(cr, plates[power ? 0 : 1], kMeterPart);
    drawPart(cr, plates[power ? 0 : 1], kPowerPart);
    // HIGH is lit on the first plate and MID on the second, so the indices of these two lines run
    // opposite ways. With power and mid both on, both parts come from the second plate: HIGH dark,
    // MID lit.
    drawPart(cr, plates[power && !mid ? 0 : 1], kHighPart);
    drawPart(cr, plates[power && mid ? 1 : 0], kMidPart);
    if (mid) {
        // Both areas are filled in one go, as one path.
        cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
        addRect(cr, panel::kTypeAArea);
        addRect(cr, panel::kStressorArea);
        cairo_fill(cr);
    } else if (!power) {
        // The base plate shows the chosen cartridge's lamp lit, so with the power off that lamp
        // alone is dimmed.
        cairo_set_source_rgba(cr, 26 / 255.0, 20 / 255.0, 10 / 255.0, 0.34);
        addRect(cr, stressor ? panel::kStressorLamp : panel::kTypeALamp);
        cairo_fill(cr);
    }
    if (drawer) {
        cairo_save(cr);
        cairo_translate(cr, 0, kDrawer.y);
        // Each axis is scaled by the image's own size, so the drawer fills its rectangle at any
        // resolution.
        cairo_scale(cr, kDrawer.w / cairo_image_surface_get_width(drawer),
                    kDrawer.h / cairo_image_surface_get_height(drawer));
        cairo_set_source_surface(cr, drawer, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }

    for (const panel::KnobRow& row : kKnobs) {
        // Variant 2 exists only for main knobs, so trims must stay on 1. In MID mode the main
        // knobs also use 1, even with stressor set.
        const int variant = stressor && !row.trim && !mid ? 2 : 1;
        const std::string name = row.image;
        const PointerRaster raster = loadPointerRaster(dir + "/" + name + "_" + std::to_string(variant) + ".png");
        // Both colour variants share this map, since it holds geometry and no colour.
        const std::vector<int16_t> map = loadPointerMap(dir + "/" + name + ".q");
        const double half = row.size().half;
        std::vector<float> list = angles;
        // The flag tells a missing --angles from an empty one: without the option three positions
        // are drawn, while an empty list draws no pointers.
        if (!explicitAngles) list = {row.minAngle, 0.0f, row.maxAngle};
        for (float a : list) {
            const std::vector<uint8_t> px = compositePointer(raster, map, a, row.trim);
            // Skipped before surfaceFromRgba, which indexes the bytes by raster.side and needs a
            // full buffer.
            if (px.empty()) continue;
            cairo_surface_t* s = surfaceFromRgba(px, raster.side);
            // Drawn upright: the raster's first row is its top on screen.
            cairo_save(cr);
            // The raster is a square of side 2 * half around the knob's centre, so its top left
            // corner goes here and the scale below stretches it to that size.
            cairo_translate(cr, row.center.x - half, row.center.y - half);
            cairo_scale(cr, 2 * half / raster.side, 2 * half / raster.side);
            cairo_set_source_surface(cr, s, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(s);
        }
    }

    // Needle, as the underlay draws it.
    const double x = needleX(power ? meter : 0);
    cairo_save(cr);
    // The round caps reach past the ends of the lines, and the clip keeps them and the shadow
    // within the needle's window.
    addRect(cr, panel::kNeedleClip);
    cairo_clip(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 1.8);
    // The shadow goes first, 1.6 points to the right. It spans x + 0.7 to x + 2.5 and the needle
    // covers up to x + 0.85, so a strip of about 1.65 stays visible.
    cairo_set_source_rgba(cr, 42 / 255.0, 26 / 255.0, 8 / 255.0, 0.22);
    cairo_move_to(cr, x + 1.6, panel::kNeedleTop);
    cairo_line_to(cr, x + 1.6, panel::kNeedleBottom);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.7);
    if (power)
        cairo_set_source_rgb(cr, 200 / 255.0, 34 / 255.0, 28 / 255.0);
    else
        cairo_set_source_rgb(cr, 110 / 255.0, 21 / 255.0, 18 / 255.0);
    cairo_move_to(cr, x, panel::kNeedleTop);
    cairo_line_to(cr, x, panel::kNeedleBottom);
    cairo_stroke(cr);
    cairo_restore(cr);

    // The context lets go of its reference here, while the target stays alive for the write until
    // it is destroyed below.
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(target, out.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(target);
    for (cairo_surface_t* p : plates)
        if (p) cairo_surface_destroy(p);
    if (drawer) cairo_surface_destroy(drawer);
    // The exit code reports only the writing of the output. Missing input images leave gaps in the
    // picture but do not change it.
    return ok ? 0 : 1;
}
