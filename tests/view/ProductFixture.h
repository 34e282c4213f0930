#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/ViewEntry.h"
#include "panel/PanelLayout.h"
#include "tests/support/BundleHost.h"
#include "tests/view/Screen.h"
#include "tests/view/VirtualDisplay.h"
#include "tests/view/Xdotool.h"

namespace view_tests {

namespace layout = velmora::panel;

// The product's editor opened as `velmora editor` opens it: the unit's Cocoa UI property, the
// bundle's executable and the entry named after the factory class, in a top-level window.
class ProductViewTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    void open();
    bool until(const std::function<bool()>& done, int ms = 5000);
    void settle();
    double scale() const;
    int vx(double panelX) const { return static_cast<int>(panelX * scale()); }
    int vy(double panelY) const { return static_cast<int>(panelY * scale()); }
    std::vector<std::string> at(double panelX, double panelY) const;
    bool click(double panelX, double panelY);
    // Red channel of the window pixel at a panel point: above 200 where a lamp is lit.
    int red(double panelX, double panelY);
    void windowSize(int& width, int& height) const { screen->size(window, width, height); }
    // Share of pixels differing from `velmora snapshot` of the same state (extra arguments).
    double differenceFromSnapshot(const std::vector<std::string>& args, int tolerance);
    float value(std::uint32_t param) const;
    int preset() const;
    void save(const std::string& name);

    VirtualDisplay xvfb;
    test_support::HostedUnit unit;
    std::unique_ptr<Screen> screen;
    std::unique_ptr<velmora::client::ViewEntry> entry;
    ZamEditorView* view = nullptr;
    unsigned long window = 0;
};

}  // namespace view_tests
