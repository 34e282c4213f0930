#pragma once

#include <functional>

#include "ui/drawing/Color.h"

namespace zam::ui {

// Paints what `body` draws on top of its own silhouette, blurred by `blur` points, moved dy
// points down and tinted `color`. With dy = 0 and a bright colour this is a glow.
void castShadow(double dy, double blur, Color color, const std::function<void()>& body);

inline void glowing(double blur, Color color, const std::function<void()>& body) { castShadow(0.0, blur, color, body); }

}  // namespace zam::ui
