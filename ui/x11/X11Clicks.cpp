/*
 * Counts a run of presses by comparing each press with the one before it, not with the first of
 * the run.
 */
#include "ui/x11/X11Clicks.h"

#include <cmath>
#include <cstdint>

namespace zam::ui {

// A press at 4294967200 and the next at 100, after the wrap, are 196 ms apart.
int ClickCounter::press(int button, double x, double y, unsigned long timeMs) {
    // Server time is 32 bits; unsigned subtraction survives its wrap.
    const auto elapsed =
        static_cast<std::uint32_t>(static_cast<std::uint32_t>(timeMs) - static_cast<std::uint32_t>(time_));
    const bool repeat = count_ > 0 && button == button_ && elapsed <= kIntervalMs && std::fabs(x - x_) <= kDistance &&
                        std::fabs(y - y_) <= kDistance;
    count_ = repeat ? count_ + 1 : 1;
    button_ = button;
    x_ = x;
    y_ = y;
    time_ = timeMs;
    return count_;
}

}  // namespace zam::ui
