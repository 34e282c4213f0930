#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/AudioUnitTypes.h"
#include "platform/ParameterListeners.h"
#include "product/Parameters.h"
#include "tests/support/BundleHost.h"
#include "tests/support/UnitValues.h"
#include "ui/drawing/Context.h"
#include "ui/controller/PanelController.h"

namespace panel_tests {

using test_support::setUnitValue;
using test_support::unitValue;
using zam::ui::CGPoint;
using zam::ui::Control;
using zam::ui::ControlKind;
using zam::ui::PanelController;

// The product's parameter IDs.
using velmora::kCartridge;
using velmora::kComp;
using velmora::kDry;
using velmora::kHighFreq;
using velmora::kLevel;
using velmora::kLevelIn;
using velmora::kLowFreq;
using velmora::kMeter;
using velmora::kMidFreq;
using velmora::kMode;
using velmora::kPower;
using velmora::kWet;

// The product's panel size and id; the controls are a generic panel's, built by each test.
struct Panel {
    test_support::HostedUnit unit;
    std::unique_ptr<PanelController> pc;
    Panel();
    PanelController& operator*() { return *pc; }
    PanelController* operator->() { return pc.get(); }
};

Control knob(std::uint32_t param, CGPoint center, double radius, float min, float max, float def);
Control stepped(std::uint32_t param, CGPoint center, double radius, int positions, float def);
Control toggle(std::uint32_t param, CGPoint center);
Control selector(std::uint32_t param, CGPoint center, double radius, int positions);

// Points in view coordinates of a panel point at the controller's scale and header.
CGPoint inView(const PanelController& pc, CGPoint panelPoint);

// Begin, set and end messages as every listener of the unit hears them.
struct Message {
    enum Kind { Begin, Set, End } kind;
    std::uint32_t param;
    float value;
    bool operator==(const Message&) const = default;
};
std::string describe(const std::vector<Message>& log);

class MessageLog {
  public:
    MessageLog(AudioUnit unit, std::vector<std::uint32_t> params);
    ~MessageLog();
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;
    std::vector<Message> messages;

  private:
    AUParameterListenerRef values_ = nullptr;
    AUParameterListenerRef gestures_ = nullptr;
};

// A frame rendered into an RGBA bitmap of the panel's size at its scale.
class Bitmap {
  public:
    Bitmap(int width, int height);
    ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    cairo_t* context() const { return cr_; }
    struct Rgba {
        int r, g, b, a;
    };
    Rgba at(int x, int y) const;  // unpremultiplied
    bool sameAs(const Bitmap& other) const;

  private:
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// A black background, then one frame of the controller.
std::unique_ptr<Bitmap> renderFrame(PanelController& pc);

}  // namespace panel_tests
