#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace view_tests {

// Real pointer and keyboard input through xdotool (XTEST), as a person's hands give it.
// Runs `xdotool args...` and waits for it; false when it failed.
bool xdotool(const std::vector<std::string>& args);

// Starts xdotool without waiting, for input that a modal loop on this thread must receive.
class XdotoolRun {
  public:
    explicit XdotoolRun(const std::vector<std::string>& args);
    ~XdotoolRun();
    bool finished();  // true once it has ended (reaped)
    bool succeeded() const { return status_ == 0; }

  private:
    pid_t pid_ = -1;
    int status_ = -1;
};

// xdotool arguments that move the pointer to pixels of a window.
std::vector<std::string> moveTo(unsigned long window, int x, int y);
// xdotool arguments of a left-button drag between two pointer moves (made with moveTo).
std::vector<std::string> drag(std::vector<std::string> from, const std::vector<std::string>& to);

}  // namespace view_tests
