#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <map>
#include <optional>

namespace zam::ui {

// XInput2 smooth scrolling: a device with a scroll class reports the wheel or touchpad as a
// valuator that grows as the user scrolls down. The server also sends emulated button 4/5
// presses for the same movement, flagged XIPointerEmulated; they count only when no valuator
// reading has reported that movement.
class SmoothScroll {
  public:
    struct Axis {
        int number = -1;         // valuator number
        double increment = 1.0;  // valuator distance of one wheel notch
    };

    // Reads the vertical scroll axes of every device, and their present values as the origins
    // of the next movement: valuators move while the pointer is elsewhere.
    void query(Display* display);
    void setAxis(int device, Axis axis) { axes_[device] = axis; }
    void setOrigin(int device, double value) { last_[device] = value; }

    // The wheel travel one XI2 pointer event brings, in the view's convention (positive: up),
    // or nothing. A motion without a known origin only sets it.
    std::optional<double> travel(int evtype, const XIDeviceEvent& event);

    // Points of precise travel per wheel notch, as a line scrolls on a desktop.
    static constexpr double kPointsPerLine = 10.0;
    // Precise deltas reach the controller scaled down, as in the macOS view.
    static constexpr double kPreciseFactor = 0.1;

  private:
    std::optional<double> motion(int device, const XIValuatorState& valuators);

    std::map<int, Axis> axes_;
    std::map<int, double> last_;
    // Devices whose valuator reported travel that their next emulated wheel press repeats.
    std::map<int, bool> reported_;
};

}  // namespace zam::ui
