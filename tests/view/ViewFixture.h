#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/view/GenericPanel.h"
#include "tests/view/Screen.h"
#include "tests/view/VirtualDisplay.h"
#include "tests/view/Xdotool.h"

namespace view_tests {

// A generic panel in a real X11 view on a private Xvfb, driven by xdotool.
class GenericViewTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the view and waits for its first frame.
    void open(double scale = 0.8, zam::ui::X11ViewOptions options = {});
    // Opens it as the child of a new mapped window of the given size, standing for a host's, and
    // returns that window; the sizes the view tells its host land in hookedWidth and hookedHeight.
    Window openEmbedded(double scale, int hostWidth, int hostHeight);
    PanelController& pc() { return view->controller(); }
    // Pumps the view until `done` holds (bounded).
    bool until(const std::function<bool()>& done, int ms = 5000);
    // Window (device) pixels of a panel point.
    int vx(double panelX) { return static_cast<int>(panelX * pc().scale * pc().backing); }
    int vy(double panelY) { return static_cast<int>((panelY + pc().headerHeight) * pc().scale * pc().backing); }
    bool input(std::vector<std::string> args);
    std::vector<std::string> at(double panelX, double panelY);
    // What the window shows next to the same controller drawn offscreen.
    double differenceFromHeadless(int tolerance);
    std::uint32_t shownAt(double panelX, double panelY);
    void save(const std::string& name);
    void settle();

    VirtualDisplay xvfb;
    GenericPanel panel;
    std::unique_ptr<Screen> screen;
    std::shared_ptr<X11View> view;
    int hookedWidth = 0, hookedHeight = 0;
};

}  // namespace view_tests
