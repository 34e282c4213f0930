#pragma once

#include <X11/Xlib.h>

namespace view_tests {

// Sets Xft.dpi in the root window's resources, as a desktop does when the screen's scale changes
// (the rest of the resources stay); 0 removes the property. Synchronous.
void setDesktopDpi(Display* display, int dpi);

}  // namespace view_tests
