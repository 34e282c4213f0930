// One editor frame of a generic panel (painted plate, a few knobs and switches) in device
// pixels at scale 1 and 2 on screens of backing 1 and 2, with the static layer cached as in
// normal use and re-rendered every frame as after a scale, backing or drawer change.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "ui/drawing/Context.h"
#include "ui/drawing/Drawing.h"
#include "ui/controller/PanelController.h"

namespace {

using namespace zam::ui;

void paintPlate(PanelController& pc) {
    cairo_t* cr = cg();
    cairo_pattern_t* plate = cairo_pattern_create_linear(0.0, 0.0, 0.0, pc.bodyHeight());
    cairo_pattern_add_color_stop_rgb(plate, 0.0, 0.22, 0.21, 0.2);
    cairo_pattern_add_color_stop_rgb(plate, 1.0, 0.08, 0.08, 0.09);
    cairo_rectangle(cr, 0.0, 0.0, pc.size.width, pc.bodyHeight());
    cairo_set_source(cr, plate);
    cairo_fill(cr);
    cairo_pattern_destroy(plate);
    for (int i = 0; i < 24; ++i) {
        const double x = 30.0 + (i % 8) * 145.0, y = 60.0 + (i / 8) * 150.0;
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + 60.0, y + 60.0, 58.0, 0.0, 2.0 * M_PI);
        cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.06);
        cairo_fill(cr);
        text("SECTION " + std::to_string(i), CGPoint{x + 60.0, y + 130.0}, 9.0, silk(), true, 1.2);
    }
}

std::unique_ptr<PanelController> genericPanel() {
    // No unit: a frame reads only the controls' cached values.
    auto pc = std::make_unique<PanelController>(nullptr, CGSize{1200.0, 536.0}, "bench");
    pc->paintStatic = paintPlate;
    const double xs[] = {186.0, 462.0, 738.0, 1014.0};
    for (int i = 0; i < 4; ++i) {
        Control knob;
        knob.kind = ControlKind::Knob;
        knob.param = static_cast<std::uint32_t>(i);
        knob.center = {xs[i], 300.0};
        knob.radius = 62.0;
        knob.minValue = 0.0f;
        knob.maxValue = 10.0f;
        knob.value = 2.5f * static_cast<float>(i);
        knob.label = "KNOB " + std::to_string(i);
        knob.valueText = [](float v) { return std::to_string(static_cast<int>(std::lround(v * 10.0f))); };
        pc->controls.push_back(knob);
    }
    Control row;
    row.kind = ControlKind::RadioRow;
    row.center = {600.0, 470.0};
    row.radius = 1.0;
    row.maxValue = 3.0f;
    row.value = 1.0f;
    row.items = std::vector<std::string>{"A", "B", "C", "ALL"};
    row.label = "ROUTE";
    pc->controls.push_back(row);
    Control toggle;
    toggle.kind = ControlKind::Toggle;
    toggle.center = {80.0, 120.0};
    toggle.radius = 1.0;
    toggle.maxValue = 1.0f;
    toggle.value = 1.0f;
    toggle.items = std::vector<std::string>{"ON", "OFF"};
    pc->controls.push_back(toggle);
    return pc;
}

void BM_Frame(benchmark::State& state) {
    const double scale = static_cast<double>(state.range(0));
    const double backing = static_cast<double>(state.range(1));
    const bool cached = state.range(2) != 0;
    auto pc = genericPanel();
    // Without controls the frame is what the product's panel draws: the layer and the painters.
    if (state.range(3) == 0) pc->controls.clear();
    pc->scale = scale;
    pc->backing = backing;
    const double k = scale * backing;
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::ceil(1200.0 * k)),
                                                         static_cast<int>(std::ceil(536.0 * k)));
    cairo_t* cr = cairo_create(target);
    ContextScope current(cr);
    pc->drawFrame();  // the first frame renders the static layer
    for (auto _ : state) {
        if (!cached) pc->staticImage = {};
        pc->drawFrame();
        cairo_surface_flush(target);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(target);
    state.SetLabel(std::string(cached ? "static layer cached" : "static layer re-rendered") +
                   (state.range(3) ? ", controls drawn" : ", no controls"));
}
BENCHMARK(BM_Frame)
    ->ArgsProduct({{1, 2}, {1, 2}, {1, 0}, {1, 0}})
    ->ArgNames({"scale", "backing", "cached", "controls"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Keep the user's settings and the network out of a benchmark run.
    char folder[] = "/tmp/frame_bench.XXXXXX";
    const bool made = mkdtemp(folder) != nullptr;
    if (made) setenv("XDG_CONFIG_HOME", folder, 1);
    setenv("ZAM_UPDATE_URL", "http://127.0.0.1:9/", 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (made) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    return 0;
}
