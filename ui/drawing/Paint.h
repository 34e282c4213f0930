#pragma once

// Painting helpers shared by the knob and switch primitives. Paths are built in the current
// context; the fill and stroke helpers consume the current path.

#include <cairo.h>

#include <initializer_list>

#include "ui/drawing/Color.h"
#include "ui/drawing/Geometry.h"

namespace zam::ui::paint {

struct Stop {
    Color color;
    double at;
};
using Stops = std::initializer_list<Stop>;

// c moved by fraction f towards `to` (f = 0 keeps c).
Color blend(Color c, Color to, double f);
Color towardWhite(int color, double f);
Color towardBlack(int color, double f);
Color withAlpha(Color c, double alpha);
// A colour from sRGB bytes.
Color srgb(int r, int g, int b, double alpha = 1.0);
Color white(double alpha);
Color black(double alpha);

// Rotary geometry: theta in radians from twelve o'clock, clockwise on screen.
CGPoint polar(CGPoint c, double theta, double d);
double radians(double degrees);

CGRect squareAround(CGPoint c, double radius);
void circlePath(CGPoint c, double radius);
void ellipsePath(CGRect box);
void roundedRectPath(CGRect box, double radius);
// The wedge between two polar angles, from c out to distance d.
void wedgePath(CGPoint c, double from, double to, double d);
// An arc sampled into straight segments of about `step` radians (at least two).
void polylineArcPath(CGPoint c, double d, double from, double to, double step);

void setColor(Color color);
void fillWith(Color color);
void strokeWith(Color color, double width);
// A linear gradient across `box` at `angle` degrees (0 left to right, -90 top to bottom).
void fillLinear(CGRect box, double angle, Stops stops);
// A radial gradient filling `box`: it starts at the relative centre (rx, ry) of the box
// (-1..1, positive ry towards the top) and ends on the ellipse inscribed in the box.
void fillRadial(CGRect box, double rx, double ry, Stops stops);

// A spun or knurled finish: `count` equal wedges around c out to `reach`, each filled white
// with the alpha that `alphaAt` gives for its start angle. The caller clips.
void wedgeFinish(CGPoint c, double reach, int count, double (*alphaAt)(double theta));

}  // namespace zam::ui::paint
