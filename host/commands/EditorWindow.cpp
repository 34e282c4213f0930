/*
 * Ties an editor view's lifetime to an object and runs the loop that serves it. A round lets the
 * window work first, then calls `look`, then sleeps in poll until a descriptor is ready or the
 * time is up.
 */
#include "host/commands/EditorWindow.h"

#include <poll.h>

#include <algorithm>
#include <stdexcept>

#include "platform/MainQueue.h"

namespace velmora::host {

// When create gives no view the constructor throws, so the destructor does not run and destroy
// gets no null view.
EditorWindow::EditorWindow(AudioUnit unit) : entry_(unit), view_(entry_.create(unit, 0)) {
    if (!view_) throw std::runtime_error("cannot open the editor window (is DISPLAY set?)");
}

EditorWindow::~EditorWindow() { entry_.destroy(view_); }

int EditorWindow::idle() { return entry_.idle(view_); }

int EditorWindow::fd() const { return entry_.fd(view_); }

LoopEnd runMainLoop(EditorWindow* window, SignalWake& wake, int everyMs, const std::function<bool()>& look) {
    for (;;) {
        int wait = everyMs;
        if (window) {
            const int due = window->idle();
            if (due < 0) return LoopEnd::WindowClosed;
            // The nearer deadline wins: with everyMs at 250, a due of 16 waits 16 ms and a due of
            // 400 waits 250.
            wait = std::min(due, everyMs);
        }
        if (!look()) return LoopEnd::Stopped;
        // The window's idle runs the main queue; without one, nothing would empty it.
        pollfd fds[3] = {{wake.fd(), POLLIN, 0}, {-1, POLLIN, 0}, {-1, POLLIN, 0}};
        if (window) {
            fds[1].fd = zam_main_queue_fd();
            fds[2].fd = window->fd();
        }
        // poll skips entries whose fd is -1. The window's two descriptors only end the wait; the
        // next round's idle does their work.
        if (::poll(fds, 3, wait) > 0 && (fds[0].revents & POLLIN) && wake.drain() == SignalWake::Woken::Signal)
            return LoopEnd::Signal;
    }
}

}  // namespace velmora::host
