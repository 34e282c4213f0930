#pragma once

#include <sys/types.h>

#include <string>

namespace view_tests {

// A private Xvfb for one test: the server picks a free display number itself (-displayfd),
// DISPLAY points at it while this object lives, and the server is ended afterwards.
class VirtualDisplay {
  public:
    VirtualDisplay(int width = 1600, int height = 1200);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool ready() const { return !name_.empty(); }
    const std::string& name() const { return name_; }
    const std::string& error() const { return error_; }

  private:
    pid_t pid_ = -1;
    std::string name_;
    std::string error_;
    std::string previous_;
    bool hadPrevious_ = false;
};

}  // namespace view_tests
