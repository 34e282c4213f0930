#include "ui/controller/PanelController.h"
#include "ui/settings/Settings.h"

namespace zam::ui {

void PanelController::loadDrawerState() { drawerOpen = Settings::shared().getBool(key("drawerOpen")); }

void PanelController::toggleDrawer() {
    drawerOpen = !drawerOpen;
    Settings::shared().setBool(key("drawerOpen"), drawerOpen);
    // The static layer covers the drawer, so it must be painted again.
    staticImage = Image();
    if (onResize) onResize();
}

}  // namespace zam::ui
