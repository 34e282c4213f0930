/*
 * Replaces or deletes the resource string on the root window of screen 0 and ends with XSync, so
 * the server has applied the change before the caller goes on to open or check a view.
 */
#include "tests/view/DesktopDpi.h"

#include <X11/Xatom.h>

#include <string>

namespace view_tests {

void setDesktopDpi(Display* display, int dpi) {
    const Window root = RootWindow(display, 0);
    if (dpi <= 0) {
        XDeleteProperty(display, root, XA_RESOURCE_MANAGER);
    } else {
        const std::string resources = "Xcursor.size:\t24\nXft.dpi:\t" + std::to_string(dpi) + "\nXft.hinting:\t1\n";
        XChangeProperty(display, root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(resources.data()), static_cast<int>(resources.size()));
    }
    XSync(display, False);
}

}  // namespace view_tests
