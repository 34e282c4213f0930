#pragma once

#include "product/Parameters.h"
#include "ui/drawing/Geometry.h"

// Where everything sits on the panel, in panel points (y down). The panel's controls and
// painters read it, and so does the artwork generator, so a printed piece and what the panel
// does over it cannot drift apart.
namespace velmora::panel {

using zam::ui::CGPoint;
using zam::ui::CGRect;

constexpr double kWidth = 1200.0, kHeight = 536.0, kDrawerHeight = 170.0;
constexpr double kPlateTop = 36.0;  // plate y 0 is panel y 36; the header strip lies above
// The plate under the header strip, and the drawer under the plate.
inline constexpr CGRect kPlate{0, kPlateTop, kWidth, kHeight - kPlateTop};
inline constexpr CGRect kDrawer{0, kHeight, kWidth, kDrawerHeight};

// The two sizes of knob: main knobs on the plate and trims in the drawer.
struct KnobSize {
    double body;   // radius of the machined body, which inert shading covers
    double reach;  // radius within which a press takes the knob
    double half;   // half side of the square its pointer raster fills
};
inline constexpr KnobSize kMainKnob{62, 62, 65};
inline constexpr KnobSize kTrimKnob{37, 38, 42};

// One rotating knob: where it sits, which pointer files turn in it and over which arc.
struct KnobRow {
    ParamID param;
    CGPoint center;
    const char* image;         // base name of its pointer files in the bundle's Resources
    float minAngle, maxAngle;  // degrees, 0 straight up, positive clockwise
    bool trim;                 // in the drawer

    constexpr const KnobSize& size() const { return trim ? kTrimKnob : kMainKnob; }
};

inline constexpr KnobRow kKnobs[] = {
    {kDry, {186, 404}, "knob0", -135, 135, false},   {kWet, {462, 404}, "knob1", -135, 135, false},
    {kComp, {738, 404}, "knob2", -135, 135, false},  {kLevel, {1014, 404}, "knob3", -135, 135, false},
    {kLowFreq, {410, 614}, "trim0", -60, 60, true},  {kMidFreq, {600, 614}, "trim1", -60, 60, true},
    {kHighFreq, {790, 614}, "trim2", -60, 60, true}, {kLevelIn, {980, 614}, "trim3", -135, 135, true},
};
inline constexpr int kKnobCount = static_cast<int>(sizeof kKnobs / sizeof kKnobs[0]);

// Header boxes, in panel coordinates.
inline constexpr CGRect kDrawerBtn{1068, 7, 96, 22};
inline constexpr CGRect kPrev{438, 7, 24, 22};
inline constexpr CGRect kPreset{466, 7, 268, 22};
inline constexpr CGRect kNext{738, 7, 24, 22};

// Lit parts, in plate coordinates: every lit difference between the plates lies inside one of
// these or inside a cartridge area.
inline constexpr CGRect kMeterPart{50, 66, 228, 100};
inline constexpr CGRect kPowerPart{280, 74, 82, 152};
inline constexpr CGRect kHighPart{362, 74, 72, 152};
inline constexpr CGRect kMidPart{434, 74, 80, 152};

// Printed switches, whose hot spots they fill, in panel coordinates.
inline constexpr CGRect kPowerSwitch{292, 118, 68, 72};
inline constexpr CGRect kHighSwitch{364, 118, 68, 72};
inline constexpr CGRect kMidSwitch{436, 118, 68, 72};
// The cartridge selectors: printed areas (darkened in MID mode), their lamps' housings
// (dimmed with POWER off) and the fields a press chooses in, in panel coordinates.
inline constexpr CGRect kTypeAArea{524.5, 72.5, 615, 103};
inline constexpr CGRect kStressorArea{524.5, 187, 615, 103};
inline constexpr CGRect kTypeALamp{1014, 90, 69, 69};
inline constexpr CGRect kStressorLamp{1014, 204, 69, 69};
inline constexpr CGRect kTypeAField{526, 72, 614, 104};
inline constexpr CGRect kStressorField{526, 186, 614, 104};

// The needle's window and travel.
inline constexpr CGRect kNeedleClip{67.5, 122, 196, 65.5};
constexpr double kNeedleTop = 120.0, kNeedleBottom = 190.0;

constexpr double midX(const CGRect& r) { return r.x + r.width / 2.0; }

}  // namespace velmora::panel
