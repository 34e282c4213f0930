#include "panel/PanelControls.h"

#include <algorithm>
#include <optional>
#include <string>

#include "panel/PanelLayout.h"
#include "panel/Switches.h"

namespace velmora::panel {

namespace {

using zam::ui::ControlKind;
using zam::ui::PanelController;

struct ControlRow {
    ControlKind kind;
    std::uint32_t param;
    CGPoint center;
    double radius;
    float minValue, maxValue, defaultValue;
    int items;     // empty captions; -1: none
    bool inDrawer;
    int knobRow;   // row of kKnobs whose predicate applies; -1: never shown
};

constexpr ControlRow kControls[] = {
    {ControlKind::Knob, kDry, {186, 404}, 62, 0, 10, 10, -1, false, 0},
    {ControlKind::Knob, kWet, {462, 404}, 62, 0, 10, 5, -1, false, 1},
    {ControlKind::Knob, kComp, {738, 404}, 62, 0, 10, 4, -1, false, 2},
    {ControlKind::Knob, kLevel, {1014, 404}, 62, -15, 15, 0, -1, false, 3},
    {ControlKind::SteppedKnob, kLowFreq, {410, 614}, 38, 0, 3, 1, 4, true, 4},
    {ControlKind::SteppedKnob, kMidFreq, {600, 614}, 38, 0, 3, 1, 4, true, 5},
    {ControlKind::SteppedKnob, kHighFreq, {790, 614}, 38, 0, 3, 1, 4, true, 6},
    {ControlKind::Knob, kLevelIn, {980, 614}, 38, -12, 12, 0, -1, true, 7},
    // Off the panel and never shown: value holders for poll, setParamFromUI and paramValue.
    {ControlKind::Toggle, kPower, {-500, -500}, 1, 0, 1, 1, 2, false, -1},
    {ControlKind::Toggle, kMode, {-500, -500}, 1, 0, 1, 0, 2, false, -1},
    {ControlKind::Toggle, kCartridge, {-500, -500}, 1, 0, 1, 0, 2, false, -1},
};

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

bool inert(const PanelController& c, int row) {
    if (c.paramValue(kMode) > 0.5f) return row == 2 || row == 4 || row == 6;
    return row == 4 && c.paramValue(kCartridge) > 0.5f;
}

std::vector<zam::ui::Control> makeControls(const std::shared_ptr<State>& state) {
    std::vector<zam::ui::Control> out;
    for (const ControlRow& r : kControls) {
        zam::ui::Control c;
        c.kind = r.kind;
        c.param = r.param;
        c.center = r.center;
        c.radius = r.radius;
        c.minValue = r.minValue;
        c.maxValue = r.maxValue;
        c.defaultValue = r.defaultValue;
        if (r.items >= 0) c.items = std::vector<std::string>(static_cast<std::size_t>(r.items));
        c.inDrawer = r.inDrawer;
        if (r.knobRow < 0) {
            c.visible = [](const PanelController&) { return false; };
        } else {
            const int row = r.knobRow;
            // The underlay paints the knobs, so the generic renderer never does.
            c.visible = [state, row](const PanelController& pc) { return !state->suppressKnobs && !inert(pc, row); };
        }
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
