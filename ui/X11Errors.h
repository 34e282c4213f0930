#pragma once

#include <X11/Xlib.h>

namespace zam::ui {

// Xlib's default error handler ends the process. A host may destroy its window, and ours with
// it, at any moment, so a frame already on its way can fail with BadWindow or BadDrawable;
// that must not take the host down. Errors on a connection registered here are counted and
// otherwise ignored; errors on the host's own connections still reach whatever handler was
// installed before.
// Registering a connection puts the filter in front of the current handler again.
void ignoreErrorsOn(Display* display);
// Call before closing the connection.
void stopIgnoringErrorsOn(Display* display);
// Errors seen on a registered connection so far.
long ignoredErrorCount(Display* display);

}  // namespace zam::ui
