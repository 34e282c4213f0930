#pragma once

// The bodies and pointers of the knob looks; drawKnob picks one by the theme's knobStyle.

#include "ui/drawing/Geometry.h"

namespace zam::ui {

struct KnobLook {
    CGPoint c;
    double r = 0.0;
    double angle = 0.0;  // pointer angle in radians from twelve o'clock, clockwise
    double sweep = 0.0;  // half the travel, radians
    double tickLength = 0.0;
    bool big = false;  // r >= 30
    int capColor = -1, arcEndColor = -1, arcColor = -1;
    bool centered = false;
    // Where value rings and arcs start: twelve o'clock for bipolar controls.
    double ringStart() const { return centered ? 0.0 : -sweep; }
};

void drawClassicKnob(const KnobLook& k, int style);  // styles 0 to 3
void drawBlackKnurledKnob(const KnobLook& k);        // 4
void drawTintedKnurledKnob(const KnobLook& k);       // 5
void drawDomeKnob(const KnobLook& k);                // 6
void drawFlutedKnob(const KnobLook& k);              // 7
void drawPointerKnob(const KnobLook& k);             // 8
void drawValueRingKnob(const KnobLook& k);           // 9
void drawSpunKnob(const KnobLook& k);                // 10
void drawOpenRingKnob(const KnobLook& k);            // 11

}  // namespace zam::ui
