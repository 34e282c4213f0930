#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/AudioUnitTypes.h"
#include "ui/controls/Control.h"
#include "ui/drawing/Geometry.h"
#include "ui/drawing/Image.h"
#include "ui/controller/PanelView.h"

namespace zam::ui {

// The editor's model and input logic, independent of any window system. It edits the unit only
// through the calls a host would make, so the host sees every change and gesture.
class PanelController {
  public:
    struct HotSpot {
        CGRect rect;
        std::function<void(PanelController&, CGPoint)> action;
        std::function<bool(const PanelController&)> enabled;  // empty: always enabled
    };

    PanelController(AudioUnit au, CGSize size, std::string id);
    PanelController(const PanelController&) = delete;
    PanelController& operator=(const PanelController&) = delete;

    AudioUnit au;
    CGSize size;  // panel body at scale 1
    double scale = 1.0;
    double minScale = 0.75;
    std::string id;
    std::vector<Control> controls;
    std::vector<std::pair<std::uint32_t, float>> watched;  // extra parameters that trigger repaint
    std::function<void(PanelController&)> underlay;
    std::function<void(PanelController&)> overlay;
    std::function<void()> onResize;
    std::function<void()> onClose;
    std::function<void(PanelController&)> paintStatic;
    std::function<bool(PanelController&)> onPoll;
    double drawerHeight = 0.0;
    double headerHeight = 0.0;
    bool drawerOpen = false;
    std::vector<HotSpot> hotspots;
    // phase 0 press, 1 drag, 2 release; true on a press takes the whole press.
    std::function<bool(PanelController&, CGPoint, int phase, int clicks, bool fine)> onMouse;
    std::function<bool(PanelController&, CGPoint, double delta, bool fine)> onScroll;
    std::function<bool(PanelController&, const std::vector<std::string>& paths, CGPoint)> onDrop;
    bool rightDrag = false;
    bool rightActive = false;
    std::weak_ptr<PanelView> view;
    double backing = 2.0;
    Image staticImage;
    double staticScale = 0.0, staticBacking = 0.0;
    bool staticDrawer = false;
    int seenGeneration = -1;
    int statusCount = 0;
    double statusTime = 0.0;  // monotonic seconds
    bool audioActive = true;
    int dragIndex = -1;
    bool dragMoved = false;
    bool resizing = false;
    bool captured = false;
    double dragStartY = 0.0;
    double resizeStartX = 0.0, resizeStartY = 0.0;
    double resizeStartScale = 1.0;
    float dragStartNorm = 0.0f;
    float dragStartValue = 0.0f;

    // Input, with points in view coordinates.
    void mouseDown(CGPoint viewPoint, int clicks, bool fine);
    void mouseDragged(CGPoint viewPoint, bool fine);
    void mouseUp();
    void scroll(CGPoint viewPoint, double delta, bool fine);

    // True when the panel must be repainted.
    bool poll();

    int hit(CGPoint panelPoint) const;
    void set(Control& c, float v);
    void gesture(const Control& c, bool begin);
    void setParamFromUI(std::uint32_t param, float v);
    std::string key(const char* name) const;
    float paramValue(std::uint32_t param) const;

    // Drawer.
    void loadDrawerState();
    void toggleDrawer();

    // Presets, through the unit's preset properties.
    std::vector<std::pair<int, std::string>> factoryPresets() const;
    int currentPresetIndex() const;
    void selectPreset(int index);
    void popupPresetMenu(CGRect panelRect);

    // UI scale.
    void saveScale();

    // Painting, into the current context: draw in view coordinates, drawFrame in the device
    // pixels of a screen with `backing` of them per point.
    void draw();
    void drawFrame();
    void renderStatic();
    void drawControl(const Control& c);
    void drawLockShade(const Control& c);
    void drawGrip();

    CGPoint toPanel(CGPoint viewPoint) const { return {viewPoint.x / scale, viewPoint.y / scale - headerHeight}; }
    double bodyHeight() const { return size.height + (drawerOpen ? drawerHeight : 0.0); }

  private:
    void commit(Control& c, float v);
    void pressControl(int index, CGPoint p, int clicks);
    bool onGrip(CGPoint p) const;
    void gripPress(CGPoint viewPoint, int clicks);
    void gripDrag(CGPoint viewPoint);
    void restoreScale();
    bool locked(const Control& c) const;
    bool shown(const Control& c) const;
};

}  // namespace zam::ui
