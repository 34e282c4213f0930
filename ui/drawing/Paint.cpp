/*
 * Provides the colour arithmetic, path builders and fills that the controls are painted with.
 * Builders append to the current context's path without painting; a fill or stroke then paints
 * that path and clears it, so the two must be called in that order. Gradients are laid out on a
 * box passed separately from the path, which lets a caller place the shading independently of the
 * shape.
 */
#include "ui/drawing/Paint.h"

#include <algorithm>
#include <cmath>

#include "ui/drawing/Context.h"
#include "ui/drawing/Drawing.h"

namespace zam::ui::paint {

// Alpha is blended too, and f is not clamped: 0 gives c, 1 gives the target.
Color blend(Color c, Color to, double f) {
    return {c.red + (to.red - c.red) * f, c.green + (to.green - c.green) * f, c.blue + (to.blue - c.blue) * f,
            c.alpha + (to.alpha - c.alpha) * f};
}

Color towardWhite(int color, double f) { return blend(rgb(color, 1.0), white(1.0), f); }
Color towardBlack(int color, double f) { return blend(rgb(color, 1.0), black(1.0), f); }

Color withAlpha(Color c, double alpha) {
    c.alpha = alpha;
    return c;
}

Color srgb(int r, int g, int b, double alpha) { return {r / 255.0, g / 255.0, b / 255.0, alpha}; }

Color white(double alpha) { return {1.0, 1.0, 1.0, alpha}; }
Color black(double alpha) { return {0.0, 0.0, 0.0, alpha}; }

// Theta 0 points up and grows clockwise, so pi/2 with d = 10 lands 10 to the right of c.
CGPoint polar(CGPoint c, double theta, double d) { return {c.x + d * std::sin(theta), c.y - d * std::cos(theta)}; }

double radians(double degrees) { return degrees * M_PI / 180.0; }

CGRect squareAround(CGPoint c, double radius) { return {c.x - radius, c.y - radius, 2 * radius, 2 * radius}; }

void circlePath(CGPoint c, double radius) {
    // Without a new subpath, cairo_arc would draw a line from the current point to the start of
    // the circle.
    cairo_new_sub_path(cg());
    cairo_arc(cg(), c.x, c.y, std::max(radius, 0.0), 0.0, 2 * M_PI);
    cairo_close_path(cg());
}

void ellipsePath(CGRect box) {
    cairo_t* cr = cg();
    // A zero scale would put the cairo context into an error state, so an empty box adds nothing.
    if (box.width <= 0 || box.height <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, box.x + box.width / 2, box.y + box.height / 2);
    cairo_scale(cr, box.width / 2, box.height / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    // Restoring before any painting removes the scale but keeps the path, so a later stroke has an
    // even width.
    cairo_restore(cr);
}

void roundedRectPath(CGRect b, double radius) {
    cairo_t* cr = cg();
    // A 28 by 18 box limits the radius to 9, where the short sides become half circles. The box
    // sides must not be negative, since clamp needs ordered bounds.
    double r = std::clamp(radius, 0.0, std::min(b.width, b.height) / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, b.x + b.width - r, b.y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, b.x + b.width - r, b.y + b.height - r, r, 0, M_PI / 2);
    cairo_arc(cr, b.x + r, b.y + b.height - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, b.x + r, b.y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// A triangle, not a pie slice: its outer edge is a straight chord, which dips inside distance d
// between the two corners.
void wedgePath(CGPoint c, double from, double to, double d) {
    CGPoint a = polar(c, from, d), b = polar(c, to, d);
    cairo_move_to(cg(), c.x, c.y);
    cairo_line_to(cg(), a.x, a.y);
    cairo_line_to(cg(), b.x, b.y);
    cairo_close_path(cg());
}

void polylineArcPath(CGPoint c, double d, double from, double to, double step) {
    // Rounding down can make segments longer than step: a span of 1.0 with step 0.3 gives 3
    // segments of 0.33. At least 2 are used, and step must not be zero.
    int n = std::max(2, static_cast<int>(std::floor(std::fabs(to - from) / step)));
    for (int k = 0; k <= n; ++k) {
        CGPoint p = polar(c, from + (to - from) * k / n, d);
        if (k == 0)
            cairo_move_to(cg(), p.x, p.y);
        else
            cairo_line_to(cg(), p.x, p.y);
    }
}

void setColor(Color c) { cairo_set_source_rgba(cg(), c.red, c.green, c.blue, c.alpha); }

void fillWith(Color color) {
    setColor(color);
    cairo_fill(cg());
}

void strokeWith(Color color, double width) {
    setColor(color);
    cairo_set_line_width(cg(), width);
    cairo_stroke(cg());
}

namespace {

void addStops(cairo_pattern_t* p, Stops stops) {
    for (const Stop& s : stops)
        cairo_pattern_add_color_stop_rgba(p, s.at, s.color.red, s.color.green, s.color.blue, s.color.alpha);
}

void fillPattern(cairo_pattern_t* p) {
    // The context takes its own reference to the pattern, so the caller's can be released after
    // the fill.
    cairo_set_source(cg(), p);
    cairo_fill(cg());
    cairo_pattern_destroy(p);
}

}  // namespace

void fillLinear(CGRect box, double angle, Stops stops) {
    // The axis runs through the box centre; its ends touch the box's extreme corners so the
    // two end colours sit on the shape's edges, as the platform's gradients do.
    double a = radians(angle), ux = std::cos(a), uy = -std::sin(a);
    // Half the box's extent along the axis: a 28 by 18 box gives 9 at -90 degrees, so the colours
    // run exactly from top edge to bottom edge.
    double half = box.width / 2 * std::fabs(ux) + box.height / 2 * std::fabs(uy);
    double cx = box.x + box.width / 2, cy = box.y + box.height / 2;
    cairo_pattern_t* p = cairo_pattern_create_linear(cx - ux * half, cy - uy * half, cx + ux * half, cy + uy * half);
    addStops(p, stops);
    fillPattern(p);
}

// rx and ry place the gradient's focus in half-box units, with ry upwards: -0.4, 0.4 puts the
// first colour up and to the left.
void fillRadial(CGRect box, double rx, double ry, Stops stops) {
    if (box.width <= 0 || box.height <= 0) {
        // Clears the path as a real fill would, so the caller's next shape starts clean.
        cairo_new_path(cg());
        return;
    }
    // Built on the unit circle and stretched onto the box.
    cairo_pattern_t* p = cairo_pattern_create_radial(rx, -ry, 0.0, 0.0, 0.0, 1.0);
    cairo_matrix_t m;
    // A pattern matrix maps user space to pattern space, hence the inverse scale. The translation
    // added next applies first: for x = 10 and width 20, a point at 30 becomes (30 - 20) * 2 / 20
    // = 1, the rim.
    cairo_matrix_init_scale(&m, 2 / box.width, 2 / box.height);
    cairo_matrix_translate(&m, -(box.x + box.width / 2), -(box.y + box.height / 2));
    cairo_pattern_set_matrix(p, &m);
    addStops(p, stops);
    fillPattern(p);
}

// Approximates an angular gradient with flat white triangles around c, each using the alpha at its
// starting edge. The path must be empty on entry, or the first fill would include it.
void wedgeFinish(CGPoint c, double reach, int count, double (*alphaAt)(double theta)) {
    double step = 2 * M_PI / count;
    for (int j = 1; j <= count; ++j) {
        double from = step * (j - 1);
        wedgePath(c, from, step * j, reach);
        fillWith(white(alphaAt(from)));
    }
}

}  // namespace zam::ui::paint
