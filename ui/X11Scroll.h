#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <map>
#include <optional>

namespace zam::ui {

// XInput2 smooth scrolling: a device with a scroll class reports the wheel or touchpad as a
// valuator that grows as the user scrolls down. The server also sends emulated button 4/5
// presses for the same movement, flagged XIPointerEmulated; they must be ignored then.
class SmoothScroll {
public:
    struct Axis {
        int number = -1;         // valuator number
        double increment = 1.0;  // valuator distance of one wheel notch
    };

    // Reads the vertical scroll axes of every device.
    void query(Display* display);
    void setAxis(int device, Axis axis) { axes_[device] = axis; }
    // The next reading starts a new movement (pointer entered, devices changed).
    void reset() { last_.clear(); }

    // Delta in the view's convention (positive: up) for a motion event of `device`, or
    // nothing when the event moved no scroll axis. The first reading only sets the origin.
    std::optional<double> motion(int device, const XIValuatorState& valuators);

    // Points of precise travel per wheel notch, as a line scrolls on a desktop.
    static constexpr double kPointsPerLine = 10.0;
    // Precise deltas reach the controller scaled down, as in the macOS view.
    static constexpr double kPreciseFactor = 0.1;

private:
    std::map<int, Axis> axes_;
    std::map<int, double> last_;
};

}  // namespace zam::ui
