#include "panel/Needle.h"

namespace velmora::panel {

namespace {
// The printed scale: breakpoints in dB and the fraction of the window's travel at each.
constexpr float kDb[] = {-20, -10, -6, -3, 0, 3, 6};
constexpr float kFraction[] = {0.04f, 0.24f, 0.39f, 0.5f, 0.6f, 0.78f, 0.95f};
}  // namespace

float needleX(float v) {
    if (v < -20.0f) v = -20.0f;
    if (v > 6.0f) v = 6.0f;
    int k = 0;
    while (k < 5 && v > kDb[k + 1]) ++k;
    const float f = kFraction[k] + (v - kDb[k]) * (kFraction[k + 1] - kFraction[k]) / (kDb[k + 1] - kDb[k]);
    return f * 168.0f + 82.7f;
}

}  // namespace velmora::panel
