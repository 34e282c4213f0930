#pragma once

#include <X11/Xlib.h>

namespace zam::ui {

// Xlib sends every error and a lost connection to handlers that are the whole process's, and
// a host's usually end it (Xlib's default, GTK's). A host may destroy its window, and ours with
// it, at any moment, and a connection can break; neither may take the host down, yet the
// host's handlers are its own. So the view's connections are registered here, and the view
// makes its requests inside an X11RequestScope: only while one is open are Xlib's handlers ours,
// errors on a registered connection are counted, and everything else goes on to the handlers
// that were installed before, which are put back when the outermost scope closes.
void watchErrorsOn(Display* display);
// Call once the connection is closed (XCloseDisplay in a scope of its own).
void stopWatchingErrorsOn(Display* display);
// Errors seen on a registered connection so far.
long watchedErrorCount(Display* display);
// True once a registered connection has broken; make no more requests on it but XCloseDisplay.
bool connectionLost(Display* display);

// Requests of our own on a registered connection. Closing waits for the server's answer to
// every request made so far, so that their errors arrive while the scope's handlers are in
// place; a scope around XCloseDisplay, after which there is nothing to wait on, says so.
// Scopes nest; they belong to the thread that runs the view.
class X11RequestScope {
  public:
    enum class Ending { WaitForAnswers, ConnectionClosed };
    explicit X11RequestScope(Display* display, Ending ending = Ending::WaitForAnswers);
    ~X11RequestScope();
    X11RequestScope(const X11RequestScope&) = delete;
    X11RequestScope& operator=(const X11RequestScope&) = delete;

  private:
    Display* display_;
    Ending ending_;
};

}  // namespace zam::ui
