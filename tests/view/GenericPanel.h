#pragma once

#include <cstdint>
#include <memory>

#include "product/Parameters.h"
#include "tests/support/BundleHost.h"
#include "tests/support/PrivateEnvironment.h"
#include "tests/support/UnitValues.h"
#include "ui/controller/PanelController.h"
#include "ui/x11/X11View.h"

namespace view_tests {

using test_support::presentPreset;
using test_support::setUnitValue;
using test_support::unitValue;
using test_support::usePrivateEnvironment;
using zam::ui::CGPoint;
using zam::ui::CGRect;
using zam::ui::PanelController;
using zam::ui::X11View;

using velmora::kComp;
using velmora::kPower;

// A panel of the product's size built from generic parts over the real unit: a POWER toggle,
// a COMP knob, a drawer button, a preset box and a swatch whose colour shows POWER, so every
// action can be checked on the unit and on screen.
struct GenericPanel {
    static constexpr CGRect kDrawerButton{20.0, 20.0, 80.0, 30.0};
    static constexpr CGRect kPresetBox{400.0, 20.0, 240.0, 30.0};
    static constexpr CGRect kSwatch{20.0, 470.0, 40.0, 40.0};
    static constexpr CGPoint kToggle{150.0, 250.0};
    static constexpr CGPoint kKnob{700.0, 250.0};
    static constexpr std::uint32_t kOnColor = 0x20C040, kOffColor = 0xC02020;

    test_support::HostedUnit unit;
    int closes = 0;
    int polls = 0;

    // A controller at `scale` with the drawer closed; the counters above follow its callbacks.
    std::unique_ptr<PanelController> controller(double scale = 0.8);
};

}  // namespace view_tests
