// Frames of the product's editor with the meter moving: every frame reads a new needle position
// (the reading's audio rendered outside the timing), then paints the whole window as the X11 view paints it.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cmath>
#include <memory>

#include "client/Bundle.h"
#include "client/HostUnit.h"
#include "client/SnapshotMeter.h"
#include "panel/VelmoraPanel.h"
#include "ui/drawing/BundleResources.h"
#include "ui/drawing/Context.h"
#include "ui/controller/PanelController.h"
#include "ui/controller/ViewSize.h"

namespace {

void BM_PanelFrameMeterMoving(benchmark::State& state) {
    const velmora::client::Bundle bundle = velmora::client::Bundle::open(std::string(VELMORA_BUNDLE_DIR));
    velmora::client::HostUnit unit(bundle);
    velmora::client::prepareForTones(unit);
    unit.initialize();
    zam::ui::useResourceFolder(bundle.path() + "/Contents/Resources");
    auto pc = velmora::buildPanel(unit.unit());
    pc->scale = static_cast<double>(state.range(0));
    pc->backing = static_cast<double>(state.range(1));
    pc->drawerOpen = false;
    pc->poll();
    int width = 0, height = 0;
    zam::ui::viewSize(*pc, width, height);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // Two tones far apart, so every frame's needle stands somewhere else.
    const velmora::client::Tone tones[] = {{1000.0, -30.0}, {1000.0, -6.0}};
    int next = 0;
    auto frame = [&] {
        cairo_t* cr = cairo_create(target);
        cairo_set_source_rgb(cr, 0.0, 0.0, 0.0);
        cairo_paint(cr);
        {
            zam::ui::ContextScope current(cr);
            pc->drawFrame();
        }
        cairo_destroy(cr);
        cairo_surface_flush(target);
    };
    frame();  // the first frame renders the static layer
    for (auto _ : state) {
        state.PauseTiming();
        velmora::client::meterAfter(unit, tones[next]);
        next ^= 1;
        const bool moved = pc->poll();
        state.ResumeTiming();
        if (!moved) state.SkipWithError("the meter did not move");
        frame();
    }
    cairo_surface_destroy(target);
}
BENCHMARK(BM_PanelFrameMeterMoving)
    ->ArgsProduct({{1, 2}, {1, 2}})
    ->ArgNames({"scale", "backing"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
