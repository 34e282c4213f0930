#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/view/Screen.h"
#include "tests/view/Xdotool.h"

namespace view_tests {

// Input for a modal menu must come from another thread: the view's thread is inside it. The
// thread has a display connection of its own, as Xlib connections are not shared by threads.
class MenuHand {
  public:
    explicit MenuHand(std::function<std::vector<std::string>(Window menu)> act)
        : thread_([this, act] {
              Screen screen;
              Window menu = 0;
              waitFor([&] { return (menu = screen.popup()) != 0; }, {}, std::chrono::milliseconds(5000));
              if (menu) ok = xdotool(act(menu));
              done = true;
          }) {}
    ~MenuHand() { thread_.join(); }
    std::atomic<bool> done{false};
    std::atomic<bool> ok{false};

  private:
    std::thread thread_;
};

}  // namespace view_tests
