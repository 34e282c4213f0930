/*
 * Builds a controller whose drawing and callbacks are simple enough to check: the plate goes into
 * the static layer, while the buttons and the swatch are painted by the underlay, the swatch from
 * the current POWER value. The close and poll callbacks count into the panel itself, so the
 * GenericPanel has to outlive the controllers it returns.
 */
#include "tests/view/GenericPanel.h"

#include "ui/drawing/Context.h"

namespace view_tests {

using zam::ui::Control;
using zam::ui::ControlKind;

namespace {

// The colour is 0xRRGGBB: 0x20C040 splits into 32, 192 and 64, each divided by 255 for cairo.
void fill(const CGRect& r, std::uint32_t color) {
    cairo_t* cr = zam::ui::cg();
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    cairo_set_source_rgb(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0);
    cairo_fill(cr);
}

}  // namespace

std::unique_ptr<PanelController> GenericPanel::controller(double scale) {
    auto pc = std::make_unique<PanelController>(unit.unit(), zam::ui::CGSize{1200.0, 536.0}, "viewtest");
    pc->scale = scale;
    pc->minScale = 0.55;
    pc->drawerHeight = 170.0;

    Control power;
    power.kind = ControlKind::Toggle;
    power.param = kPower;
    power.center = kToggle;
    power.radius = 1.0;
    power.maxValue = 1.0f;
    power.defaultValue = 1.0f;
    power.items = std::vector<std::string>{"ON", "OFF"};
    pc->controls.push_back(power);

    // Added after the toggle, so the tests reach it as controls[1].
    Control comp;
    comp.kind = ControlKind::Knob;
    comp.param = kComp;
    comp.center = kKnob;
    comp.radius = 60.0;
    comp.maxValue = 10.0f;
    comp.defaultValue = 4.0f;
    pc->controls.push_back(comp);

    pc->hotspots.push_back({kDrawerButton, [](PanelController& c, CGPoint) { c.toggleDrawer(); }, {}});
    pc->hotspots.push_back({kPresetBox, [](PanelController& c, CGPoint) { c.popupPresetMenu(kPresetBox); }, {}});

    // The plate is the cached static layer, as a product's printed panel is.
    pc->paintStatic = [](PanelController& c) { fill(CGRect{0.0, 0.0, c.size.width, c.bodyHeight()}, 0x303438); };
    pc->underlay = [](PanelController& c) {
        fill(kDrawerButton, 0x8090A0);
        fill(kPresetBox, 0xD0C8B0);
        fill(kSwatch, c.paramValue(kPower) >= 0.5f ? kOnColor : kOffColor);
    };
    pc->onClose = [this] { ++closes; };
    // Returning false leaves an idle panel unpainted while the count still grows.
    pc->onPoll = [this](PanelController&) {
        ++polls;
        return false;
    };
    return pc;
}

}  // namespace view_tests
