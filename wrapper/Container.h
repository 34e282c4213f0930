#pragma once

struct _XDisplay;

namespace velmora::wrapper {

// A window of the screen's default visual inside the host's window, holding the editor. A
// host's window may have another depth (GTK 3 often uses 32 bits) than the default visual the
// editor draws with, and a window cannot be created in a parent of another depth without its
// own colormap. Lives on a connection of its own, synchronised so that both the editor's and
// the host's connections find it at once.
class Container {
  public:
    // Shown at once inside `hostWindow`; or, with 0, kept unmapped until attach() puts it into a
    // host's window, so that an editor can be built and measured before the host has a window.
    explicit Container(unsigned long hostWindow);  // throws std::runtime_error
    ~Container();
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    unsigned long window() const { return window_; }
    void resize(int width, int height);
    // Moves the container into `hostWindow` and shows it there.
    void attach(unsigned long hostWindow);

  private:
    void close();

    _XDisplay* display_ = nullptr;
    unsigned long colormap_ = 0;
    unsigned long window_ = 0;
};

}  // namespace velmora::wrapper
