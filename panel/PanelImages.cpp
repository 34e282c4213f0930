#include "panel/PanelImages.h"

#include <cairo.h>

#include <optional>
#include <string>

#include "ui/drawing/BundleResources.h"
#include "ui/drawing/Context.h"

namespace velmora::panel {

namespace {

Images load() {
    using zam::ui::bundleImage;
    Images out;
    out.plate1 = bundleImage("plate1.png");
    out.plate2 = bundleImage("plate2.png");
    out.plate3 = bundleImage("plate3.png");
    out.drawer = bundleImage("drawer.png");
    const std::optional<std::string> folder = zam::ui::resourceFolder();
    if (!folder) return out;
    for (int i = 0; i < kKnobCount; ++i) {
        const std::string base = *folder + "/" + kKnobs[i].image;
        out.knob[i][0] = loadPointerRaster(base + "_1.png");
        // Only the main knobs change their look with the cartridge.
        if (!kKnobs[i].trim) out.knob[i][1] = loadPointerRaster(base + "_2.png");
        out.pointerMap[i] = loadPointerMap(base + ".q");
    }
    return out;
}

}  // namespace

const Images& images() {
    static const Images cache = load();
    return cache;
}

void drawPart(const zam::ui::Image& image, CGRect rect) {
    if (!image) return;
    cairo_t* cr = zam::ui::cg();
    zam::ui::SavedState saved;
    // Cairo images are top-down already: image pixel (x·k, y·k) lands on panel (x, y + 36).
    const double k = image.pixelWidth() / kWidth;
    cairo_rectangle(cr, rect.x, rect.y + kPlateTop, rect.width, rect.height);
    cairo_clip(cr);
    cairo_translate(cr, 0.0, kPlateTop);
    cairo_scale(cr, 1.0 / k, 1.0 / k);
    cairo_set_source_surface(cr, image.surface(), 0.0, 0.0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Padding keeps the plate's outer edge from fading under filtering.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
}

}  // namespace velmora::panel
