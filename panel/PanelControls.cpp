#include "panel/PanelControls.h"

#include <algorithm>
#include <string>

#include "panel/PanelLayout.h"
#include "panel/Switches.h"

namespace velmora::panel {

namespace {

using zam::ui::ControlKind;
using zam::ui::PanelController;

// The switches the plate prints are hot spots; these controls only hold their values.
constexpr ParamID kSwitchParams[] = {kPower, kMode, kCartridge};
// Off the panel, where nothing draws or hits them.
constexpr CGPoint kNowhere{-500, -500};

// A control of `kind` over parameter `id`, with the table's range and default and, for an
// indexed parameter, an empty caption per value.
zam::ui::Control controlFor(ParamID id, ControlKind kind) {
    const Parameter& p = parameter(id);
    zam::ui::Control c;
    c.kind = kind;
    c.param = id;
    c.minValue = p.minValue;
    c.maxValue = p.maxValue;
    c.defaultValue = p.defaultValue;
    if (p.kind == ParamKind::Indexed) c.items = std::vector<std::string>(static_cast<std::size_t>(p.valueCount()));
    return c;
}

void markForDisplay(PanelController& c) {
    if (const auto view = c.view.lock()) view->setNeedsDisplay();
}

void setSwitch(PanelController& c, std::uint32_t param, float v) {
    c.setParamFromUI(param, v);
    markForDisplay(c);
}

bool highMode(const PanelController& c) { return c.paramValue(kMode) < 0.5f; }

struct HotSpotRow {
    CGRect rect;
    void (*action)(PanelController&);
    bool (*enabled)(const PanelController&);  // null: always
};

const HotSpotRow kHotSpots[] = {
    {kDrawerBtn, [](PanelController& c) { c.toggleDrawer(); }, nullptr},
    {kPrev, [](PanelController& c) { c.selectPreset(std::max(c.currentPresetIndex(), 0) - 1); }, nullptr},
    {kNext, [](PanelController& c) { c.selectPreset(c.currentPresetIndex() + 1); }, nullptr},
    {kPreset, [](PanelController& c) { c.popupPresetMenu(kPreset); }, nullptr},
    {kPowerSwitch, [](PanelController& c) { setSwitch(c, kPower, c.paramValue(kPower) <= 0.5f ? 1.0f : 0.0f); },
     nullptr},
    {kHighSwitch, [](PanelController& c) { setSwitch(c, kMode, 0.0f); }, nullptr},
    {kMidSwitch, [](PanelController& c) { setSwitch(c, kMode, 1.0f); }, nullptr},
    // The cartridge only matters to the HIGH processor.
    {kTypeAField, [](PanelController& c) { setSwitch(c, kCartridge, 0.0f); }, highMode},
    {kStressorField, [](PanelController& c) { setSwitch(c, kCartridge, 1.0f); }, highMode},
};

}  // namespace

std::vector<zam::ui::Control> makeControls() {
    std::vector<zam::ui::Control> out;
    for (const KnobRow& k : kKnobs) {
        const bool stepped = parameter(k.param).kind == ParamKind::Indexed;
        zam::ui::Control c = controlFor(k.param, stepped ? ControlKind::SteppedKnob : ControlKind::Knob);
        c.center = k.center;
        c.radius = k.size().reach;
        c.inDrawer = k.trim;
        // The underlay paints every knob from the bundle's pointer art.
        c.drawnByPainters = true;
        c.visible = [param = k.param](const PanelController& pc) { return !inert(switches(pc), param); };
        out.push_back(std::move(c));
    }
    for (const ParamID id : kSwitchParams) {
        zam::ui::Control c = controlFor(id, ControlKind::Toggle);
        c.center = kNowhere;
        c.radius = 1;
        c.visible = [](const PanelController&) { return false; };
        out.push_back(std::move(c));
    }
    return out;
}

std::vector<PanelController::HotSpot> makeHotSpots() {
    std::vector<PanelController::HotSpot> out;
    for (const HotSpotRow& r : kHotSpots) {
        PanelController::HotSpot h;
        h.rect = r.rect;
        h.action = [action = r.action](PanelController& c, CGPoint) { action(c); };
        if (r.enabled) h.enabled = r.enabled;
        out.push_back(std::move(h));
    }
    return out;
}

}  // namespace velmora::panel
