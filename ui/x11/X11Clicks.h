#pragma once

namespace zam::ui {

// X11 reports single presses only; this counts repeated presses of one button that follow
// each other closely in time and place, as a desktop's double- and triple-click do.
class ClickCounter {
  public:
    static constexpr unsigned long kIntervalMs = 400;
    static constexpr double kDistance = 4.0;

    // `timeMs` is the server timestamp of the press (wraps at 2^32).
    int press(int button, double x, double y, unsigned long timeMs);
    void reset() { count_ = 0; }

  private:
    int count_ = 0;
    int button_ = 0;
    double x_ = 0.0, y_ = 0.0;
    unsigned long time_ = 0;
};

}  // namespace zam::ui
