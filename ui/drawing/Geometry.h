#pragma once

#include <cmath>

namespace zam::ui {

// Points in panel or view coordinates: origin top left, y downwards.
struct CGPoint {
    double x = 0.0, y = 0.0;
};

struct CGSize {
    double width = 0.0, height = 0.0;
};

struct CGRect {
    double x = 0.0, y = 0.0, width = 0.0, height = 0.0;
};

// Half-open on the far edges, as CoreGraphics tests containment.
inline bool CGRectContainsPoint(const CGRect& r, CGPoint p) {
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

}  // namespace zam::ui
