/*
 * Paints a whole frame into the current cairo context, back to front: header, cached static layer,
 * underlay, controls, overlay and resize grip. drawFrame() adds the device pixel scale and hands
 * over to draw(), which adds the user's scale and moves the origin below the header, so everything
 * after the header works in panel body points. The static layer is rendered once into an image at
 * full device resolution and reused until the scale, the backing factor or the drawer state
 * changes. Saved states put the context back after each nested change.
 */
#include <cmath>

#include "ui/drawing/Drawing.h"
#include "ui/controller/PanelController.h"
#include "ui/drawing/Theme.h"

namespace zam::ui {

namespace {

Color rgb8(int r, int g, int b) { return Color{r / 255.0, g / 255.0, b / 255.0, 1.0}; }

void drawHeader(double width, double height) {
    cairo_t* cr = cg();
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0.0, 0.0, 0.0, height);  // top to bottom
    cairo_pattern_add_color_stop_rgb(gradient, 0.0, 34 / 255.0, 35 / 255.0, 38 / 255.0);
    cairo_pattern_add_color_stop_rgb(gradient, 1.0, 18 / 255.0, 19 / 255.0, 21 / 255.0);
    cairo_rectangle(cr, 0.0, 0.0, width, height);
    cairo_set_source(cr, gradient);
    cairo_fill(cr);
    // The context holds its own reference to its source, so the local one can be dropped here.
    cairo_pattern_destroy(gradient);

    cairo_rectangle(cr, 0.0, height - 1.0, width, 1.0);
    cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 0.8);
    cairo_fill(cr);

    textFont("ZAMBRO", "AvenirNext-DemiBold", CGPoint{66.0, height / 2.0}, 12.0, rgb8(237, 227, 207), 3.5);
    textFont("ROREZ", "AvenirNext-Regular", CGPoint{134.0, height / 2.0}, 12.0, rgb8(156, 146, 134), 3.5);
}

// Fits the image to a rectangle given in points. Cairo fixes the path's position when it is added,
// so the scale that follows affects only the image and not the area filled.
void drawImage(const Image& image, double width, double height) {
    cairo_t* cr = cg();
    SavedState saved;
    cairo_rectangle(cr, 0.0, 0.0, width, height);
    cairo_scale(cr, width / image.pixelWidth(), height / image.pixelHeight());
    cairo_set_source_surface(cr, image.surface(), 0.0, 0.0);
    // Padding keeps the edge pixels from fading into transparency under filtering.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_fill(cr);
}

// The static layer, rendered at `pixelsPerPoint`, copied pixel for pixel when the context maps a
// point to that many device pixels; otherwise (an unusual transform) scaled to fit.
void drawStaticLayer(const Image& image, double pixelsPerPoint, double width, double height) {
    cairo_t* cr = cg();
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    constexpr double kSame = 1e-9;
    // Any rotation or shear, or a scale other than the one the layer was rendered for, rules out
    // the direct copy. The small tolerance absorbs rounding from multiplying scale and backing in
    // separate steps.
    if (m.xy != 0.0 || m.yx != 0.0 || std::abs(m.xx - pixelsPerPoint) > kSame ||
        std::abs(m.yy - pixelsPerPoint) > kSame) {
        drawImage(image, width, height);
        return;
    }
    SavedState saved;
    // The layer ends where the body ends, also within a pixel.
    cairo_rectangle(cr, 0.0, 0.0, width, height);
    // The rectangle already sits in the path in device coordinates, so dropping the transform
    // changes only how the source is placed. m still holds the old origin for the next step.
    cairo_identity_matrix(cr);
    // A whole-pixel offset and no scaling: the copy involves no filtering at all.
    cairo_set_source_surface(cr, image.surface(), std::round(m.x0), std::round(m.y0));
    cairo_fill(cr);
}

}  // namespace

// Expects a context that measures in view points. drawFrame() is the entry for one that measures
// in device pixels.
void PanelController::draw() {
    cairo_t* cr = cg();
    SavedState frame;
    cairo_scale(cr, scale, scale);

    if (headerHeight > 0.0) {
        drawHeader(size.width, headerHeight);
        cairo_translate(cr, 0.0, headerHeight);
    }

    if (paintStatic) {
        // These are the values the cached image depends on. A change to anything else that
        // paintStatic draws shows up only after staticImage is cleared, as toggleDrawer() does.
        if (!staticImage || staticScale != scale || staticBacking != backing || staticDrawer != drawerOpen)
            renderStatic();
        drawStaticLayer(staticImage, staticScale * staticBacking, size.width, bodyHeight());
    }

    if (underlay) underlay(*this);

    for (const Control& c : controls) {
        // Controls drawn by the painters are skipped here but still take part in hit testing.
        if (!shown(c) || c.drawnByPainters) continue;
        // A negative override means none, which spares the theme copy for ordinary controls.
        if (c.accentOverride < 0 && c.styleOverride < 0) {
            drawControl(c);
        } else {
            // The override lasts for this control only; the whole record comes back.
            const Theme saved = theme();
            if (c.accentOverride >= 0) {
                theme().silkColor = c.accentOverride;
                theme().accentColor = c.accentOverride;
                theme().tickColor = c.accentOverride;
            }
            if (c.styleOverride >= 0) theme().knobStyle = c.styleOverride;
            drawControl(c);
            theme() = saved;
        }
        // Drawn after the theme is back and on top of the finished control, so the shade darkens
        // overridden colours too.
        if (locked(c)) drawLockShade(c);
    }

    if (overlay) overlay(*this);
    drawGrip();
}

void PanelController::drawFrame() {
    SavedState frame;
    cairo_scale(cg(), backing, backing);
    draw();
}

// Renders the body without the header, and requires paintStatic to be set, which draw() checks
// first. The image is tagged with the state it was made for, so the next draw() can tell whether
// it still fits.
void PanelController::renderStatic() {
    const double k = scale * backing;
    const double height = bodyHeight();
    // Whole device pixels, so the blit needs no resampling.
    const int wide = static_cast<int>(std::ceil(size.width * k));
    // Rounding up keeps a partly covered last pixel: a height of 333 at a combined scale of 0.75
    // is 249.75 and becomes 250.
    const int high = static_cast<int>(std::ceil(height * k));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, wide, high);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, k, k);
    {
        // Drawing helpers use the current context, so this one is made current just for the
        // painter. The inner block ends that before the context is destroyed.
        ContextScope current(cr);
        paintStatic(*this);
    }
    cairo_destroy(cr);
    // Pending drawing must reach the pixels before the surface is used as an image.
    cairo_surface_flush(surface);

    staticImage = Image(surface, size.width, height);
    staticScale = scale;
    staticBacking = backing;
    staticDrawer = drawerOpen;
}

// The lines stay within 13 points of the body's lower right corner, inside the 18-point square
// that onGrip() accepts. The corner moves down with an open drawer.
void PanelController::drawGrip() {
    const double w = size.width, b = bodyHeight();
    const Color color = drawerOpen ? Color{1.0, 1.0, 1.0, 0.35} : rgb(theme().silkColor, 0.35);
    line(CGPoint{w - 3.0, b - 5.0}, CGPoint{w - 5.0, b - 3.0}, 1.0, color);
    line(CGPoint{w - 3.0, b - 9.0}, CGPoint{w - 9.0, b - 3.0}, 1.0, color);
    line(CGPoint{w - 3.0, b - 13.0}, CGPoint{w - 13.0, b - 3.0}, 1.0, color);
}

void PanelController::drawLockShade(const Control& c) {
    cairo_t* cr = cg();
    SavedState saved;
    const double r = c.radius + 3.0;
    // Drops any path left over from earlier drawing, which the fill would otherwise include.
    cairo_new_path(cr);
    cairo_arc(cr, c.center.x, c.center.y, r, 0.0, 6.283185307179586);
    cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 0.5);
    cairo_fill(cr);
}

}  // namespace zam::ui
