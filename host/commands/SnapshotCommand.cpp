#include "host/commands/SnapshotCommand.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "client/Bundle.h"
#include "client/HostUnit.h"
#include "client/SnapshotMeter.h"
#include "host/unit/BundleSearch.h"
#include "host/commands/PngFile.h"
#include "host/unit/UnitChoices.h"
#include "panel/VelmoraPanel.h"
#include "ui/drawing/BundleResources.h"
#include "ui/drawing/Context.h"

namespace velmora::host {

using velmora::client::Bundle;
using velmora::client::HostUnit;
using velmora::client::MeterResult;
using velmora::client::playToneForMeter;
using velmora::client::prepareForTones;

namespace {

// One frame of the panel at its scale on a screen of the given backing factor.
cairo_surface_t* renderFrame(zam::ui::PanelController& pc) {
    const double k = pc.scale * pc.backing;
    const int w = static_cast<int>(std::ceil(pc.size.width * k));
    const int h = static_cast<int>(std::ceil((pc.bodyHeight() + pc.headerHeight) * k));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    {
        zam::ui::ContextScope current(cr);
        pc.drawFrame();
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return surface;
}

}  // namespace

int runSnapshot(const SnapshotOptions& o) {
    if (o.drawer && *o.drawer != "open" && *o.drawer != "closed")
        throw std::runtime_error("--drawer takes open or closed");
    if (o.scale && !(*o.scale >= 0.25 && *o.scale <= 4.0)) throw std::runtime_error("--scale takes 0.25 to 4");
    if (!(o.backing >= 1.0 && o.backing <= 4.0)) throw std::runtime_error("--backing takes 1 to 4");
    if (o.meter && !std::isfinite(*o.meter)) throw std::runtime_error("--meter takes a number of dB");

    // A snapshot is no editor session: a manifest address that is not http(s) fetches nothing.
    setenv("ZAM_UPDATE_URL", "none:", 0);

    const Bundle bundle = openBundle(o.bundlePath);
    HostUnit unit(bundle);
    prepareForTones(unit);
    applyChoices(unit, o.preset, o.settings);
    unit.initialize();
    if (o.meter) {
        // The needle shows what the unit measured, so the reading comes from real audio.
        const MeterResult m = playToneForMeter(unit, static_cast<float>(*o.meter));
        std::printf("meter %.2f dB from a %.0f Hz tone at %.0f dBFS\n", m.reading + 0.0f, m.tone.hz, m.tone.dbfs);
    }

    // This program lives outside the bundle; the panel's fonts and artwork live in it.
    zam::ui::useResourceFolder(bundle.path() + "/Contents/Resources");
    std::unique_ptr<zam::ui::PanelController> pc = velmora::buildPanel(unit.unit());
    // Set directly rather than toggled, so the user's saved drawer state is left alone.
    if (o.drawer) pc->drawerOpen = *o.drawer == "open";
    if (o.scale) pc->scale = *o.scale;
    pc->backing = o.backing;
    pc->poll();

    cairo_surface_t* frame = renderFrame(*pc);
    try {
        writePngAtomically(frame, o.output);
    } catch (...) {
        cairo_surface_destroy(frame);
        throw;
    }
    cairo_surface_destroy(frame);
    return 0;
}

}  // namespace velmora::host
