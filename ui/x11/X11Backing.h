#pragma once

#include <X11/Xlib.h>

namespace zam::ui {

// The backing scale factor of the display: $VELMORA_BACKING when set to a number in
// [0.5, 4], else `hostScale` when a host told one in that range (it knows the screen its window
// is on), else the Xft.dpi resource / 96 as the root window holds it now, else 1.
double backingScale(Display* display, double hostScale = 0.0);

// Parses the Xft.dpi entry of a resource-manager string; 0 when absent.
double xftDpi(const char* resources);

}  // namespace zam::ui
