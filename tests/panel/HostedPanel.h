#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>

#include "panel/PanelLayout.h"
#include "tests/support/BundleHost.h"
#include "ui/controller/PanelController.h"

namespace panel_tests {

using namespace velmora;
using namespace velmora::panel;
using zam::ui::PanelController;

// The product's panel over a unit opened through the built bundle's factory.
struct HostedPanel {
    test_support::HostedUnit unit;
    std::unique_ptr<PanelController> pc;
    HostedPanel();
    PanelController* operator->() { return pc.get(); }
    // Sets a parameter as a host would, then lets the panel see it.
    void set(std::uint32_t param, float v);
    float value(std::uint32_t param) const;
    // A press (and release) at a panel point; a drag of `dy` points between them.
    void press(CGPoint p, double dy = 0.0);
};

// One frame at scale 1 and backing 1 over a black background, `extraHeight` points taller than
// the panel so that whatever lands below it shows.
class Frame {
  public:
    explicit Frame(PanelController& pc, double extraHeight = 0.0);
    ~Frame();
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    struct Rgb {
        int r, g, b;
        int sum() const { return r + g + b; }
    };
    Rgb at(double x, double y) const;
    // Mean r + g + b over a rectangle of panel points.
    double meanBrightness(CGRect r) const;
    // Whether any pixel differs from the other frame's within a rectangle.
    bool differsFrom(const Frame& other, CGRect r) const;
    int height() const { return cairo_image_surface_get_height(surface_); }

  private:
    cairo_surface_t* surface_;
};

}  // namespace panel_tests
