/*
 * Picks the backing scale from the first source with a usable value: VELMORA_BACKING, then the
 * desktop's Xft.dpi, then 1.
 */
#include "ui/X11Backing.h"

#include <cstdlib>
#include <cstring>

namespace zam::ui {

namespace {
constexpr double kMinBacking = 0.5, kMaxBacking = 4.0;
// NaN fails both comparisons and so counts as unusable.
bool usable(double b) { return b >= kMinBacking && b <= kMaxBacking; }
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

double backingScale(Display* display) {
    if (const char* setting = std::getenv("VELMORA_BACKING"); setting && *setting) {
        const double b = std::strtod(setting, nullptr);
        if (usable(b)) return b;
    }
    const double dpi = display ? xftDpi(XResourceManagerString(display)) : 0.0;
    // 192 dpi gives 2. A result out of range is dropped, not limited: 480 dpi would be 5, so the
    // scale becomes 1.
    if (dpi > 0.0 && usable(dpi / 96.0)) return dpi / 96.0;
    return 1.0;
}

}  // namespace zam::ui
