#pragma once

#include "panel/Needle.h"
#include "panel/PanelLayout.h"
#include "product/Parameters.h"

// Where every printed piece sits, in panel points (y down). The plate images begin at the
// panel's plate top, the drawer image at its drawer top. Whatever the panel does over a piece
// (knobs, switches, lit parts, the needle) sits where the panel's layout says; only what is
// printed and nothing more (captions, screws, scales) is placed here.

namespace velmora::artwork {

struct Rect {
    double x, y, w, h;
};

constexpr Rect fromPanel(const panel::CGRect& r) { return {r.x, r.y, r.width, r.height}; }

constexpr double kPixelsPerPoint = 2.0;
constexpr double kPlateTop = panel::kPlateTop;
constexpr Rect kPlate = fromPanel(panel::kPlate);
constexpr Rect kDrawer = fromPanel(panel::kDrawer);

// What a row of the piece table is.
enum class Piece {
    MeterWindow,  // rect: the needle's clip (the back-lit face)
    Switch,       // rect: the switch's hot spot
    Cartridge,    // rect: the cartridge selector area
    Lamp,         // rect: the cartridge lamp square (dimmed as a whole by the panel)
    Knob,         // rect: body square around the knob centre (radius = w / 2)
    Trim,         // rect: as Knob, in the drawer
    Caption,      // rect: centre at (x, y), size in h
    Screw,        // rect: centre at (x, y), radius w
};

// Which lit state a lit piece belongs to.
enum class Light { None, Meter, Power, High, Mid, TypeA, Stressor };

struct Placement {
    Piece piece;
    const char* label;
    Rect rect;
    Light light;
    int knob = -1;  // Knob and Trim: the row of panel::kKnobs
};

// A knob's body square, captioned with its parameter's name.
constexpr Placement knobPiece(int row) {
    const panel::KnobRow& k = panel::kKnobs[row];
    const double r = k.size().body;
    return {k.trim ? Piece::Trim : Piece::Knob,
            parameter(k.param).name,
            {k.center.x - r, k.center.y - r, 2 * r, 2 * r},
            Light::None,
            row};
}

constexpr Placement kPieces[] = {
    {Piece::MeterWindow, "", fromPanel(panel::kNeedleClip), Light::Meter},
    {Piece::Switch, parameter(kPower).name, fromPanel(panel::kPowerSwitch), Light::Power},
    {Piece::Switch, parameter(kMode).valueNames[0], fromPanel(panel::kHighSwitch), Light::High},
    {Piece::Switch, parameter(kMode).valueNames[1], fromPanel(panel::kMidSwitch), Light::Mid},
    {Piece::Cartridge, parameter(kCartridge).valueNames[0], fromPanel(panel::kTypeAArea), Light::TypeA},
    {Piece::Cartridge, parameter(kCartridge).valueNames[1], fromPanel(panel::kStressorArea), Light::Stressor},
    {Piece::Lamp, "", fromPanel(panel::kTypeALamp), Light::TypeA},
    {Piece::Lamp, "", fromPanel(panel::kStressorLamp), Light::Stressor},
    knobPiece(0),
    knobPiece(1),
    knobPiece(2),
    knobPiece(3),
    knobPiece(4),
    knobPiece(5),
    knobPiece(6),
    knobPiece(7),
    {Piece::Caption, parameter(kMode).name, {434, 226, 0, 8}, Light::None},
    {Piece::Caption, "VELMORA", {165, 236, 0, 15}, Light::None},
    {Piece::Screw, "", {18, 54, 5.5, 0}, Light::None},
    {Piece::Screw, "", {1182, 54, 5.5, 0}, Light::None},
    {Piece::Screw, "", {18, 518, 5.5, 0}, Light::None},
    {Piece::Screw, "", {1182, 518, 5.5, 0}, Light::None},
    {Piece::Screw, "", {16, 554, 4.5, 0}, Light::None},
    {Piece::Screw, "", {1184, 554, 4.5, 0}, Light::None},
    {Piece::Screw, "", {16, 688, 4.5, 0}, Light::None},
    {Piece::Screw, "", {1184, 688, 4.5, 0}, Light::None},
};

// The lit parts the panel cuts from plate 1 or 2, in plate coordinates.
constexpr Rect kMeterPart = fromPanel(panel::kMeterPart);
constexpr Rect kPowerPart = fromPanel(panel::kPowerPart);
constexpr Rect kHighPart = fromPanel(panel::kHighPart);
constexpr Rect kMidPart = fromPanel(panel::kMidPart);

// What the meter prints at its labelled marks (panel::kMeterMarkDb), and its unlabelled ticks.
constexpr const char* kMeterLabels[panel::kMeterMarkCount] = {"\u221220", "\u221210", "\u22126", "\u22123",
                                                              "0",        "+3",       "+6"};
constexpr double kMeterMinorMarks[] = {-15, -8, -5, -4, -2, -1, 1, 2, 4, 5};

// A knob's printed scale: labels spread evenly over the knob's arc, and its unit below.
struct Scale {
    ParamID knob;
    const char* labels[11];
    int labelCount;
    int minorPerStep;  // unlabelled ticks between two labels
    const char* unit;  // printed under the knob; null for none
};

// In the order of panel::kKnobs.
constexpr Scale kScales[panel::kKnobCount] = {
    {kDry, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, 11, 1, nullptr},
    {kWet, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, 11, 1, nullptr},
    {kComp, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, 11, 1, nullptr},
    {kLevel, {"\u221215", "\u221210", "\u22125", "0", "+5", "+10", "+15"}, 7, 4, "dB"},
    {kLowFreq, {"60", "80", "100", "120"}, 4, 0, "Hz"},
    {kMidFreq, {"2k", "3k", "4k", "5k"}, 4, 0, "kHz"},
    {kHighFreq, {"7k", "9k", "11k", "13k"}, 4, 0, "kHz"},
    {kLevelIn, {"\u221212", "\u22126", "0", "+6", "+12"}, 5, 1, "dB"},
};

constexpr bool scalesFollowKnobs() {
    for (int i = 0; i < panel::kKnobCount; ++i)
        if (kScales[i].knob != panel::kKnobs[i].param) return false;
    return true;
}
static_assert(scalesFollowKnobs(), "kScales must list the knobs in the order of panel::kKnobs");

// Radii of a knob's parts as fractions of its body radius.
struct KnobShape {
    double cap;        // top of the cap
    double innerFrom;  // kind 1: pointer line on the cap
    double innerTo;
    double outerFrom;  // kind 2: index mark on the skirt
    double outerTo;
    double tickFrom;  // printed ticks on the plate
    double tickTo;
    double labelAt;  // centre radius of the scale labels
};
constexpr KnobShape kMainShape{0.70, 0.16, 0.64, 0.77, 0.93, 1.10, 1.22, 1.39};
constexpr KnobShape kTrimShape{0.68, 0.18, 0.62, 0.76, 0.94, 1.12, 1.28, 1.50};

// Knurl ridges of main knobs and trims.
constexpr int kMainRidges = 64, kTrimRidges = 40;

// A pointer raster's side in pixels: the square the panel draws it into.
constexpr int rasterSide(const panel::KnobSize& size) { return static_cast<int>(2 * size.half * kPixelsPerPoint); }

}  // namespace velmora::artwork
