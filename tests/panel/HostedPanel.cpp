/*
 * Builds a real panel controller over a hosted audio unit and paints it into an in-memory image,
 * so that tests can press controls and read pixels without a window. Parameter changes go to the
 * unit first and reach the panel through poll(), while presses enter through the controller's
 * mouse calls. A Frame is painted once, in its constructor, so a later change to the panel needs a
 * new Frame to be seen.
 */
#include "tests/panel/HostedPanel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "panel/VelmoraPanel.h"
#include "tests/support/PrivateEnvironment.h"
#include "tests/support/UnitValues.h"
#include "ui/drawing/BundleResources.h"
#include "ui/drawing/Context.h"

namespace panel_tests {

namespace {

// Settings in a private folder, no network, and the bundle's artwork and fonts, all set before
// the first panel reads them.
const struct PrivateEnvironment {
    // Runs during static initialisation, before main starts the first test.
    PrivateEnvironment() {
        test_support::usePrivateEnvironment();
        zam::ui::useResourceFolder(VELMORA_BUNDLE_DIR "/Contents/Resources");
    }
} environment;

}  // namespace

HostedPanel::HostedPanel() {
    EXPECT_EQ(unit.openResult(), noErr);
    // pc is declared after unit, so it is destroyed first and does not outlive the unit it was
    // built on.
    pc = velmora::buildPanel(unit.unit());
    // Scale 1 and backing 1 make one panel point one pixel. Frame depends on this: it draws
    // without scaling and takes points as pixel indices.
    pc->scale = 1.0;
    pc->backing = 1.0;
    // A known start, whatever an earlier test left in the preferences.
    pc->drawerOpen = false;
    pc->poll();
}

void HostedPanel::set(std::uint32_t param, float v) {
    test_support::setUnitValue(unit.unit(), param, v);
    pc->poll();
}

float HostedPanel::value(std::uint32_t param) const { return test_support::unitValue(unit.unit(), param); }

void HostedPanel::press(CGPoint p, double dy) {
    // The mouse calls take view coordinates. The body starts below the header, so headerHeight is
    // added in unscaled points before the multiplication.
    auto view = [&](CGPoint q) { return CGPoint{q.x * pc->scale, (q.y + pc->headerHeight) * pc->scale}; };
    pc->mouseDown(view(p), 1, false);
    // Without a dy no drag is sent, so the press stays a plain click.
    if (dy != 0.0) pc->mouseDragged(view({p.x, p.y + dy}), false);
    pc->mouseUp();
}

Frame::Frame(PanelController& pc, double extraHeight) {
    const int w = static_cast<int>(std::ceil(pc.size.width));
    const int h = static_cast<int>(std::ceil(pc.bodyHeight() + extraHeight));
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface_);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    {
        // The inner block ends this scope before cr is destroyed, so the current context does not
        // outlast it.
        zam::ui::ContextScope current(cr);
        pc.draw();
    }
    cairo_destroy(cr);
    // Cairo wants a flush before the pixel memory is read directly, as at() does.
    cairo_surface_flush(surface_);
}

Frame::~Frame() { cairo_surface_destroy(surface_); }

// The point must lie inside the image; height() gives the lower limit.
Frame::Rgb Frame::at(double x, double y) const {
    const int px = static_cast<int>(std::floor(x)), py = static_cast<int>(std::floor(y));
    // Rows are found by stride because cairo may pad them beyond 4 bytes per pixel.
    const unsigned char* row = cairo_image_surface_get_data(surface_) + py * cairo_image_surface_get_stride(surface_);
    std::uint32_t pixel;
    // An ARGB32 pixel is one native-endian 32-bit word, so copying it whole makes the shifts below
    // right on either byte order.
    std::memcpy(&pixel, row + 4 * px, 4);
    // The background is opaque, so the frame is too: no unpremultiplying needed.
    return {static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
            static_cast<int>(pixel & 0xFF)};
}

double Frame::meanBrightness(CGRect r) const {
    double total = 0;
    int n = 0;
    // Samples one pixel per point from the top left corner: a width of 2.5 reads three columns. An
    // empty rectangle reads none and gives 0.
    for (double y = r.y; y < r.y + r.height; y += 1)
        for (double x = r.x; x < r.x + r.width; x += 1, ++n) total += at(x, y).sum();
    return n ? total / n : 0.0;
}

// The comparison is exact, and the rectangle must lie inside both frames.
bool Frame::differsFrom(const Frame& other, CGRect r) const {
    for (double y = r.y; y < r.y + r.height; y += 1)
        for (double x = r.x; x < r.x + r.width; x += 1) {
            const Rgb a = at(x, y), b = other.at(x, y);
            if (a.r != b.r || a.g != b.g || a.b != b.b) return true;
        }
    return false;
}

}  // namespace panel_tests
