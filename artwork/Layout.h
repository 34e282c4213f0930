#pragma once

// Where every printed piece sits, in panel points (y down). The plate images begin at panel
// y 36; the drawer image at panel y 536. Positions follow the panel's knob table, hot spots,
// lit-part rectangles and needle mapping.

namespace velmora::artwork {

struct Rect {
    double x, y, w, h;
};

constexpr double kPixelsPerPoint = 2.0;
constexpr double kPlateTop = 36.0;
constexpr double kDrawerTop = 536.0;
constexpr Rect kPlate{0, 36, 1200, 500};
constexpr Rect kDrawer{0, 536, 1200, 170};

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
};

constexpr Placement kPieces[] = {
    {Piece::MeterWindow, "", {67.5, 122, 196, 65.5}, Light::Meter},
    {Piece::Switch, "POWER", {292, 118, 68, 72}, Light::Power},
    {Piece::Switch, "HIGH", {364, 118, 68, 72}, Light::High},
    {Piece::Switch, "MID", {436, 118, 68, 72}, Light::Mid},
    // Cartridge fields fill the rectangles the panel darkens in MID mode.
    {Piece::Cartridge, "TYPE A", {524.5, 72.5, 615, 103}, Light::TypeA},
    {Piece::Cartridge, "STRESSOR", {524.5, 187, 615, 103}, Light::Stressor},
    {Piece::Lamp, "", {1014, 90, 69, 69}, Light::TypeA},
    {Piece::Lamp, "", {1014, 204, 69, 69}, Light::Stressor},
    {Piece::Knob, "DRY", {186 - 62, 404 - 62, 124, 124}, Light::None},
    {Piece::Knob, "WET", {462 - 62, 404 - 62, 124, 124}, Light::None},
    {Piece::Knob, "COMP", {738 - 62, 404 - 62, 124, 124}, Light::None},
    {Piece::Knob, "LEVEL", {1014 - 62, 404 - 62, 124, 124}, Light::None},
    {Piece::Trim, "LOW FREQ", {410 - 37, 614 - 37, 74, 74}, Light::None},
    {Piece::Trim, "MID FREQ", {600 - 37, 614 - 37, 74, 74}, Light::None},
    {Piece::Trim, "HIGH FREQ", {790 - 37, 614 - 37, 74, 74}, Light::None},
    {Piece::Trim, "LEVEL IN", {980 - 37, 614 - 37, 74, 74}, Light::None},
    {Piece::Caption, "MODE", {434, 226, 0, 8}, Light::None},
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

// The lit parts the panel cuts from plate 1 or 2 (plate coordinates: panel y − 36). Every lit
// difference between the plates stays inside one of these or inside a cartridge area.
constexpr Rect kMeterPart{50, 66, 228, 100};
constexpr Rect kPowerPart{280, 74, 82, 152};
constexpr Rect kHighPart{362, 74, 72, 152};
constexpr Rect kMidPart{434, 74, 80, 152};

// Needle positions of the meter's labelled marks: x = 168 f + 82.7.
struct MeterMark {
    double dB;
    const char* label;
};
constexpr MeterMark kMeterMarks[] = {{-20, "\u221220"}, {-10, "\u221210"}, {-6, "\u22126"}, {-3, "\u22123"},
                                     {0, "0"},           {3, "+3"},          {6, "+6"}};
constexpr double kMeterMinorMarks[] = {-15, -8, -5, -4, -2, -1, 1, 2, 4, 5};

// A knob's printed scale: labels spread evenly from the first to the last angle.
struct Scale {
    const char* knob;  // label of the Knob/Trim row it belongs to
    double fromDegrees, toDegrees;
    const char* labels[11];
    int labelCount;
    int minorPerStep;  // unlabelled ticks between two labels
};

constexpr Scale kScales[] = {
    {"DRY", -135, 135, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, 11, 1},
    {"WET", -135, 135, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, 11, 1},
    {"COMP", -135, 135, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, 11, 1},
    {"LEVEL", -135, 135, {"\u221215", "\u221210", "\u22125", "0", "+5", "+10", "+15"}, 7, 4},
    {"LOW FREQ", -60, 60, {"60", "80", "100", "120"}, 4, 0},
    {"MID FREQ", -60, 60, {"2k", "3k", "4k", "5k"}, 4, 0},
    {"HIGH FREQ", -60, 60, {"7k", "9k", "11k", "13k"}, 4, 0},
    {"LEVEL IN", -135, 135, {"\u221212", "\u22126", "0", "+6", "+12"}, 5, 1},
};

// Radii of a knob's parts as fractions of its body radius (62 main, 37 trim).
struct KnobShape {
    double cap;         // top of the cap
    double innerFrom;   // kind 1: pointer line on the cap
    double innerTo;
    double outerFrom;   // kind 2: index mark on the skirt
    double outerTo;
    double tickFrom;    // printed ticks on the plate
    double tickTo;
    double labelAt;     // centre radius of the scale labels
};
constexpr KnobShape kMainShape{0.70, 0.16, 0.64, 0.77, 0.93, 1.10, 1.22, 1.39};
constexpr KnobShape kTrimShape{0.68, 0.18, 0.62, 0.76, 0.94, 1.12, 1.28, 1.50};

// Body radii (points) and knurl ridges of main knobs and trims.
constexpr double kMainRadius = 62, kTrimRadius = 37;
constexpr int kMainRidges = 64, kTrimRidges = 40;

// Pointer raster sides in pixels (the panel draws them into 130- and 84-point squares).
constexpr int kKnobRasterSide = 260;
constexpr int kTrimRasterSide = 168;

}  // namespace velmora::artwork
