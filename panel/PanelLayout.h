#pragma once

#include <cstdint>

#include "ui/Geometry.h"

namespace velmora::panel {

using zam::ui::CGPoint;
using zam::ui::CGRect;

// The unit's parameter ids.
enum Param : std::uint32_t {
    kPower = 0, kMode = 1, kDry = 2, kWet = 3, kCartridge = 4, kComp = 5,
    kLevel = 6, kLowFreq = 7, kMidFreq = 8, kHighFreq = 9, kLevelIn = 10, kMeter = 11,
};

constexpr double kWidth = 1200.0, kHeight = 536.0, kDrawerHeight = 170.0;
constexpr double kPlateTop = 36.0;  // plate y 0 is panel y 36

// One rotating knob: where its pointer square sits, which rasters turn in it and over which arc.
struct KnobRow {
    std::uint32_t param;
    CGPoint center;
    double half;  // half side of the pointer square
    const char* image;
    float minAngle, maxAngle;  // degrees, 0 straight up, positive clockwise
    bool trim;                 // in the drawer
};

inline constexpr KnobRow kKnobs[] = {
    {kDry, {186, 404}, 65, "knob0", -135, 135, false},
    {kWet, {462, 404}, 65, "knob1", -135, 135, false},
    {kComp, {738, 404}, 65, "knob2", -135, 135, false},
    {kLevel, {1014, 404}, 65, "knob3", -135, 135, false},
    {kLowFreq, {410, 614}, 42, "trim0", -60, 60, true},
    {kMidFreq, {600, 614}, 42, "trim1", -60, 60, true},
    {kHighFreq, {790, 614}, 42, "trim2", -60, 60, true},
    {kLevelIn, {980, 614}, 42, "trim3", -135, 135, true},
};
inline constexpr int kKnobCount = static_cast<int>(sizeof kKnobs / sizeof kKnobs[0]);

// Header boxes, in panel coordinates.
inline constexpr CGRect kDrawerBtn{1068, 7, 96, 22};
inline constexpr CGRect kPrev{438, 7, 24, 22};
inline constexpr CGRect kPreset{466, 7, 268, 22};
inline constexpr CGRect kNext{738, 7, 24, 22};

// Lit parts, in plate coordinates.
inline constexpr CGRect kMeterPart{50, 66, 228, 100};
inline constexpr CGRect kPowerPart{280, 74, 82, 152};
inline constexpr CGRect kHighPart{362, 74, 72, 152};
inline constexpr CGRect kMidPart{434, 74, 80, 152};

// Printed switches and cartridge fields, in panel coordinates.
inline constexpr CGRect kPowerSwitch{292, 118, 68, 72};
inline constexpr CGRect kHighSwitch{364, 118, 68, 72};
inline constexpr CGRect kMidSwitch{436, 118, 68, 72};
inline constexpr CGRect kTypeAField{526, 72, 614, 104};
inline constexpr CGRect kStressorField{526, 186, 614, 104};

// The needle's window and travel.
inline constexpr CGRect kNeedleClip{67.5, 122, 196, 65.5};
constexpr double kNeedleTop = 120.0, kNeedleBottom = 190.0;

constexpr double midX(const CGRect& r) { return r.x + r.width / 2.0; }

}  // namespace velmora::panel
