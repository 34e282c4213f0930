#pragma once

#include <string>
#include <vector>

#include "ui/drawing/Geometry.h"

namespace zam::ui {

// Rotary controls. `labels` null means no captions (then `tickCount` ticks are drawn).
void drawKnob(CGPoint center, double radius, float value, const std::vector<std::string>* labels, double sweep,
              int capColor, int tickCount, int arcEndColor, int arcColor, bool centered);
void drawTrimPot(CGPoint center, double radius, float value);

// Switches. A null caption draws nothing.
void drawToggle(CGPoint center, bool on, const char* upper, const char* lower, double s);
void drawLedButton(CGPoint center, bool on, const char* label, double s);
void drawSelector(CGPoint center, double radius, int index, const std::vector<std::string>* labels, double sweep);
void drawRadioRow(CGPoint center, int index, const std::vector<std::string>* labels, bool fill, bool vertical, double s,
                  double spacing);

}  // namespace zam::ui
