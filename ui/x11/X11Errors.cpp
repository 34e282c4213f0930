#include "ui/x11/X11Errors.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace zam::ui {

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using IOErrorHandler = int (*)(Display*);

struct Watched {
    Display* display;
    long errors;
    bool lost;
};

struct Registry {
    std::mutex mutex;
    std::vector<Watched> displays;
    int openScopes = 0;
    ErrorHandler previous = nullptr;
    IOErrorHandler previousIO = nullptr;

    Watched* find(Display* display) {
        const auto found = std::find_if(displays.begin(), displays.end(),
                                        [display](const Watched& w) { return w.display == display; });
        return found == displays.end() ? nullptr : &*found;
    }
};

Registry& registry() {
    static Registry r;
    return r;
}

int filterError(Display* display, XErrorEvent* error) {
    Registry& r = registry();
    ErrorHandler forward = nullptr;
    {
        std::lock_guard lock(r.mutex);
        if (Watched* w = r.find(display)) {
            ++w->errors;
            return 0;
        }
        forward = r.previous;
    }
    return forward ? forward(display, error) : 0;
}

int filterIOError(Display* display) {
    Registry& r = registry();
    IOErrorHandler forward = nullptr;
    {
        std::lock_guard lock(r.mutex);
        if (Watched* w = r.find(display)) {
            // Xlib goes on to the connection's exit handler, which lets the view carry on.
            w->lost = true;
            return 0;
        }
        forward = r.previousIO;
    }
    return forward ? forward(display) : 0;
}

// Instead of exit(): Xlib marks the connection dead and its calls return at once from now on.
void keepRunning(Display* display, void*) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (Watched* w = r.find(display)) w->lost = true;
}

}  // namespace

void watchErrorsOn(Display* display) {
    Registry& r = registry();
    {
        std::lock_guard lock(r.mutex);
        if (!r.find(display)) r.displays.push_back({display, 0, false});
    }
    // The exit handler belongs to this connection alone.
    XSetIOErrorExitHandler(display, keepRunning, nullptr);
}

void stopWatchingErrorsOn(Display* display) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    std::erase_if(r.displays, [display](const Watched& w) { return w.display == display; });
}

long watchedErrorCount(Display* display) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const Watched* w = r.find(display);
    return w ? w->errors : 0;
}

bool connectionLost(Display* display) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const Watched* w = r.find(display);
    return w && w->lost;
}

X11RequestScope::X11RequestScope(Display* display, Ending ending) : display_(display), ending_(ending) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (r.openScopes++ > 0) return;
    r.previous = XSetErrorHandler(filterError);
    r.previousIO = XSetIOErrorHandler(filterIOError);
}

X11RequestScope::~X11RequestScope() {
    // Only requests the server has not answered yet can still bring an error; a step that made
    // none costs no round trip. A closed connection is not touched again.
    if (ending_ == Ending::WaitForAnswers && !connectionLost(display_) &&
        LastKnownRequestProcessed(display_) + 1 != NextRequest(display_))
        XSync(display_, False);
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (--r.openScopes > 0) return;
    // A handler the host set meanwhile (from a callback of ours) stays.
    if (const ErrorHandler current = XSetErrorHandler(r.previous); current != filterError) XSetErrorHandler(current);
    if (const IOErrorHandler current = XSetIOErrorHandler(r.previousIO); current != filterIOError)
        XSetIOErrorHandler(current);
    r.previous = nullptr;
    r.previousIO = nullptr;
}

}  // namespace zam::ui
