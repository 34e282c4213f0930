/*
 * Maps control values to positions along the travel and back, and limits values to what a control
 * can hold. norm and fromNorm both test the taper first, then the logarithmic scale, and must keep
 * that order to stay inverses.
 */
#include <algorithm>
#include <cmath>

#include "ui/controls/Control.h"

namespace zam::ui {

float norm(const Control& c, float v) {
    const std::vector<float>& t = c.taper;
    if (t.size() >= 2) {
        if (v <= t[0]) return 0.0f;
        const std::size_t m = t.size();
        // With taper {0, 1, 10}, 5.5 lies halfway along segment 1, giving (1 + 0.5) / 2 = 0.75.
        for (std::size_t i = 0; i + 1 < m; ++i) {
            if (t[i + 1] >= v)
                return (static_cast<float>(i) + (v - t[i]) / std::max(t[i + 1] - t[i], 1e-6f)) /
                       static_cast<float>(m - 1);
        }
        return 1.0f;
    }
    if (c.logScale && c.minValue > 0.0f) return std::log(v / c.minValue) / std::log(c.maxValue / c.minValue);
    return (v - c.minValue) / std::max(c.maxValue - c.minValue, 1e-6f);
}

float fromNorm(const Control& c, float n) {
    const std::vector<float>& t = c.taper;
    if (t.size() >= 2) {
        const std::size_t m = t.size();
        const float f = static_cast<float>(m - 1) * n;
        // At n = 1 the index would be m - 1, so it is held at m - 2 to keep t[i + 1] in range.
        const std::size_t i = std::min(m - 2, static_cast<std::size_t>(f));
        return t[i] + (f - static_cast<float>(i)) * (t[i + 1] - t[i]);
    }
    if (c.logScale && c.minValue > 0.0f) return c.minValue * std::pow(c.maxValue / c.minValue, n);
    return c.minValue + (c.maxValue - c.minValue) * n;
}

float quantise(const Control& c, float v) {
    float q = v < c.minValue ? c.minValue : std::min(c.maxValue, v);
    // std::round goes half away from zero, as the plug-in rounds indices.
    if (isRounded(c.kind)) q = std::round(q);
    return q;
}

}  // namespace zam::ui
