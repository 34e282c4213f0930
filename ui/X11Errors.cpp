/*
 * Keeps Xlib errors on registered connections from reaching the handler that was installed before.
 * Xlib has one error handler for the whole process, so a single filter looks up the failing
 * display in a shared list, counts the error if it is there and passes it on otherwise. A mutex
 * guards the list and the previous handler.
 */
#include "ui/X11Errors.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace zam::ui {

namespace {

using Handler = int (*)(Display*, XErrorEvent*);

struct Registry {
    std::mutex mutex;
    std::vector<std::pair<Display*, long>> displays;
    Handler previous = nullptr;
};

Registry& registry() {
    static Registry r;
    return r;
}

int filterError(Display* display, XErrorEvent* error) {
    Registry& r = registry();
    Handler forward = nullptr;
    {
        std::lock_guard lock(r.mutex);
        for (auto& [d, count] : r.displays)
            if (d == display) {
                ++count;
                return 0;
            }
        // Copied under the lock but called after it is released, so that handler may use the
        // functions below without a deadlock.
        forward = r.previous;
    }
    return forward ? forward(display, error) : 0;
}

}  // namespace

void ignoreErrorsOn(Display* display) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.displays.emplace_back(display, 0);
    // Chained in front of whatever is current; a handler the host has set since the last
    // view opened becomes the one errors on its own connections go to.
    const Handler current = XSetErrorHandler(filterError);
    // If the filter is already installed, storing it as the previous handler would make it call
    // itself without end.
    if (current != filterError) r.previous = current;
}

void stopIgnoringErrorsOn(Display* display) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // The filter itself stays installed and goes on forwarding errors from other connections.
    std::erase_if(r.displays, [display](const auto& entry) { return entry.first == display; });
}

long ignoredErrorCount(Display* display) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto found = std::find_if(r.displays.begin(), r.displays.end(),
                                    [display](const auto& entry) { return entry.first == display; });
    return found == r.displays.end() ? 0 : found->second;
}

}  // namespace zam::ui
