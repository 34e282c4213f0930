/*
 * Assembles the panel's controller from its scale, drawer, controls, hot spots and paint hooks,
 * and hands ownership to the caller. The underlay and the poll hook must receive the same State,
 * since one records the preset name it drew and the other compares against it.
 */
#include "panel/VelmoraPanel.h"

#include "panel/PanelControls.h"
#include "panel/PanelLayout.h"
#include "panel/Painters.h"
#include "panel/StaticPainter.h"
#include "ui/settings/Settings.h"
#include "ui/drawing/Theme.h"

namespace velmora {

namespace {
// This plug-in reads its scale key again, to start smaller than the framework's 1.0.
constexpr const char* kScaleKey = "ZAMBRO.velmora.uiScale";
constexpr double kDefaultScale = 0.8, kMinScale = 0.55, kMinStoredScale = 0.4;
}  // namespace

std::unique_ptr<zam::ui::PanelController> buildPanel(AudioUnit au) {
    using namespace panel;
    zam::ui::theme() = zam::ui::Theme{};
    auto c = std::make_unique<zam::ui::PanelController>(au, zam::ui::CGSize{kWidth, kHeight}, "velmora");

    // A stored 0.3 gives way to 0.8, while 0.5 does not, although it lies under minScale.
    if (zam::ui::Settings::shared().getDouble(kScaleKey) < kMinStoredScale) c->scale = kDefaultScale;
    c->minScale = kMinScale;
    c->drawerHeight = kDrawerHeight;
    c->loadDrawerState();

    c->watched = {{kMeter, 0.0f}};

    for (zam::ui::Control& control : makeControls()) c->controls.push_back(std::move(control));
    c->hotspots = makeHotSpots();

    auto state = std::make_shared<State>();
    c->paintStatic = drawStatic;
    c->underlay = makeUnderlay(state);
    c->onPoll = makePresetWatch(state);
    return c;
}

}  // namespace velmora
