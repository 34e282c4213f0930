#include "ui/x11/X11Backing.h"

#include <X11/Xatom.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace zam::ui {

namespace {
constexpr double kMinBacking = 0.5, kMaxBacking = 4.0;
// Far more than any desktop writes; a longer property is read no further.
constexpr long kMaxResourceWords = 1L << 18;
bool usable(double b) { return b >= kMinBacking && b <= kMaxBacking; }

// The root window's resources as they are now: Xlib's copy is the one from when the connection
// was opened, and the desktop rewrites the property when the DPI changes.
std::string currentResources(Display* display) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, RootWindow(display, 0), XA_RESOURCE_MANAGER, 0, kMaxResourceWords, False, XA_STRING,
                           &type, &format, &count, &after, &data) == Success &&
        data && type == XA_STRING && format == 8)
        text.assign(reinterpret_cast<const char*>(data), count);
    if (data) XFree(data);
    return text;
}
}  // namespace

double xftDpi(const char* resources) {
    if (!resources) return 0.0;
    // One "name:\tvalue" entry per line; the desktop writes Xft.dpi there for HiDPI screens.
    for (const char* line = resources; line && *line;) {
        const char* end = std::strchr(line, '\n');
        if (std::strncmp(line, "Xft.dpi:", 8) == 0) {
            const double dpi = std::strtod(line + 8, nullptr);
            return dpi > 0.0 ? dpi : 0.0;
        }
        line = end ? end + 1 : nullptr;
    }
    return 0.0;
}

double backingScale(Display* display, double hostScale) {
    if (const char* setting = std::getenv("VELMORA_BACKING"); setting && *setting) {
        const double b = std::strtod(setting, nullptr);
        if (usable(b)) return b;
    }
    if (usable(hostScale)) return hostScale;
    const double dpi = display ? xftDpi(currentResources(display).c_str()) : 0.0;
    if (dpi > 0.0 && usable(dpi / 96.0)) return dpi / 96.0;
    return 1.0;
}

}  // namespace zam::ui
