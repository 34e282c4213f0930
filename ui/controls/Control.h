#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/drawing/Geometry.h"

namespace zam::ui {

class PanelController;

enum class ControlKind : int {
    Knob = 0,
    SteppedKnob = 1,
    Toggle = 2,
    LedButton = 3,
    Selector = 4,
    RadioRow = 5,
    TrimPot = 6,
};

// One parameter's control on the panel. Fields without a default are set by the panel build.
struct Control {
    ControlKind kind = ControlKind::Knob;
    std::uint32_t param = 0;
    CGPoint center;
    double radius = 0.0;  // points for rotary kinds; a size factor for switches and rows
    std::string label;
    std::optional<std::vector<std::string>> items;  // nullopt: no position captions
    float minValue = 0.0f, maxValue = 0.0f, defaultValue = 0.0f;
    std::function<std::string(float)> valueText;
    float value = 0.0f;  // last value known from the unit
    double sweep = 0.0;  // half sweep in degrees; <= 0 picks the kind's default
    int capColor = -1;
    int arcEndColor = -1;
    int arcColor = -1;
    bool centered = false;
    std::vector<float> taper;  // piecewise-linear value table, used when it has >= 2 entries
    bool logScale = false;
    bool vertical = false;
    double labelOffset = 0.0;
    bool inDrawer = false;
    double labelSize = 0.0;
    int styleOverride = -1;
    double spacing = 1.0;
    bool invert = false;
    int accentOverride = -1;
    std::function<bool(const PanelController&)> visible;
    // Drawn by the controller's own painters (underlay, overlay): the frame leaves it out, but
    // it still takes input wherever it is shown.
    bool drawnByPainters = false;
    int ledBorder = -1;
    double innerRadius = 0.0;
    int lockParam = -1;  // >= 0: locked while that parameter is >= 0.5
};

// Kinds that only ever hold whole numbers.
inline bool isRounded(ControlKind kind) {
    return kind == ControlKind::SteppedKnob || kind == ControlKind::Toggle || kind == ControlKind::LedButton ||
           kind == ControlKind::Selector || kind == ControlKind::RadioRow;
}

inline int itemCount(const Control& c) { return c.items ? static_cast<int>(c.items->size()) : 0; }

// Value <-> position 0..1 along the control's travel (taper, logarithmic or linear), and the
// value a control would actually store. Single precision throughout, like the parameter store.
float norm(const Control& c, float v);
float fromNorm(const Control& c, float n);
float quantise(const Control& c, float v);

}  // namespace zam::ui
