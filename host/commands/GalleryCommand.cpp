/*
 * Paints a sheet of the editor's drawing primitives and saves it as a PNG. runGallery makes one
 * cairo surface, and the section functions draw onto it from top to bottom at fixed positions in
 * points, using the current context instead of an argument. Many looks are chosen through the
 * shared theme(), so a section that changes it puts Theme{} back afterwards; without that, its
 * choices would leak into the sections that follow.
 */
#include "host/commands/GalleryCommand.h"

#include <cairo.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/unit/BundleSearch.h"
#include "host/commands/PngFile.h"
#include "ui/drawing/FontFaces.h"
#include "ui/drawing/Context.h"
#include "ui/drawing/Drawing.h"
#include "ui/controls/Primitives.h"
#include "ui/drawing/Theme.h"

namespace velmora::host {

namespace {

using namespace zam::ui;
using Labels = std::vector<std::string>;

// Width and height are in points; at two pixels per point the image is 2400 by 2360 pixels. The
// sections use fixed y values, so a change of height does not move them.
constexpr double kWidth = 1200, kHeight = 1180, kPixelsPerPoint = 2;

const Labels kThree{"0", "5", "10"};
const Labels kLevel{"-15", "0", "+15"};
const Labels kEven{"0", "2", "4", "6", "8", "10"};
const Labels kFour{"-15", "-5", "+5", "+15"};

void heading(const char* s, double y) { text(s, {kWidth / 2, y}, 9, silkDim(), true, 2.4); }
void caption(const std::string& s, CGPoint at) { text(s, at, 7.5, silkDim(), false, 0.6); }

// Every style in one row: one value, one choice of labels and colours.
struct KnobRow {
    const char* title;
    float value;
    // Null for a row without labels; otherwise it points at one of the lists above, which live as
    // long as the program.
    const Labels* labels;
    // -1 in the rows whose title names no colours.
    int capColor, arcEndColor, arcColor;
};
// Knob centres, one for each entry of rows in drawStyleRows. The heading goes 62 higher, so the
// first one is at 112 - 62 = 50.
constexpr double kKnobRowY[] = {112, 240, 368};

void drawStyleRows() {
    const KnobRow rows[] = {
        {"KNOB STYLES 0 TO 11  -  VALUE 0, ELEVEN TICKS", 0.0f, nullptr, -1, -1, -1},
        {"VALUE 0.5, THREE LABELS", 0.5f, &kThree, -1, -1, -1},
        {"VALUE 0.85, LABELS, CAP AND ARC COLOURS", 0.85f, &kLevel, 0xB8412E, 0xE05A9B, 0x3FA7D6},
    };
    for (int row = 0; row < 3; ++row) {
        const KnobRow& k = rows[row];
        double y = kKnobRowY[row];
        heading(k.title, y - 62);
        for (int style = 0; style < 12; ++style) {
            // Twelve columns 96 apart: style 0 at 72 and style 11 at 72 + 1056 = 1128, which
            // leaves 72 free on the right as well.
            double x = 72 + 96 * style;
            theme().knobStyle = style;
            drawKnob({x, y}, 24, k.value, k.labels, 135, k.capColor, 11, k.arcEndColor, k.arcColor, false);
            // A column keeps its style in all three rows, so the number is needed only once.
            if (row == 0) caption(std::to_string(style), {x, y + 50});
        }
    }
    theme() = Theme{};
}

// Larger knobs with the theme switches that change their look.
struct KnobVariant {
    const char* title;
    int style;
    double radius;
    float value;
    const Labels* labels;
    int capColor, arcEndColor, arcColor;
    bool centered;
    int minorTicks, valueArcColor;
    bool tickDots, capRing;
};

// Works from a table: five fields of an entry go into the theme, the others are passed to drawKnob
// as arguments. A new entry also needs the loop's count and the spacing changed.
void drawVariants() {
    const KnobVariant variants[] = {
        {"9 CENTRED, BLEND", 9, 40, 0.75f, nullptr, -1, 0xE0503C, -1, true, 0, -1, false, false},
        {"5 ARC, CAP RING", 5, 36, 0.6f, nullptr, 0xD04030, -1, -1, false, 0, 0xF0B04A, false, true},
        {"5 TINTED, JEWEL", 5, 36, 0.3f, nullptr, 0x40C0F0, 0x8A6A30, 0x2E5E8E, false, 0, -1, false, false},
        {"10 CENTRED RING", 10, 36, 0.25f, nullptr, -1, -1, 0xF0B04A, true, 0, -1, false, false},
        {"0 DOTS, MINOR TICKS", 0, 36, 0.4f, &kEven, -1, -1, -1, false, 4, -1, true, false},
        {"8 LIGHT CAP", 8, 36, 0.7f, nullptr, 0xE8C84A, -1, -1, false, 0, -1, false, false},
        {"4 MINOR TICKS", 4, 36, 0.55f, &kFour, -1, -1, -1, false, 3, -1, false, false},
    };
    const double y = 520;
    heading("VARIANTS AT RADIUS 36 TO 40", y - 84);
    for (int i = 0; i < 7; ++i) {
        const KnobVariant& v = variants[i];
        // Seven knobs spread from 100 to 100 + 166.7 * 6 = 1100.2, about centred on the 1200 wide
        // sheet.
        double x = 100 + 166.7 * i;
        Theme& t = theme();
        t.knobStyle = v.style;
        t.minorTicks = v.minorTicks;
        t.valueArcColor = v.valueArcColor;
        t.tickDots = v.tickDots;
        t.capRing = v.capRing;
        drawKnob({x, y}, v.radius, v.value, v.labels, 135, v.capColor, 11, v.arcEndColor, v.arcColor, v.centered);
        // Reset before the caption, so that the text is drawn under the default theme and the last
        // variant leaves nothing behind.
        theme() = Theme{};
        caption(v.title, {x, y + 78});
    }
}

// The frame renderer's lock shade and resize grip, drawn here as it draws them.
void lockShade(CGPoint c, double r) {
    SavedState saved;
    cairo_set_source_rgba(cg(), 0, 0, 0, 0.5);
    // Drops a current point left by earlier drawing, which cairo_arc would join to the circle with
    // a line. The circle is 3 points larger than the knob: 27 for a radius of 24.
    cairo_new_path(cg());
    cairo_arc(cg(), c.x, c.y, r + 3, 0, 2 * M_PI);
    cairo_fill(cg());
}

// W and B are the panel's right and bottom edges. The three diagonals end 3 points inside them and
// grow away from the corner: for W 940 and B 740, the shortest runs from (937, 735) to (935, 737),
// the longest from (937, 727) to (927, 737).
void grip(double W, double B, bool drawerOpen) {
    Color color = drawerOpen ? Color{1, 1, 1, 0.35} : rgb(theme().silkColor, 0.35);
    line({W - 3, B - 5}, {W - 5, B - 3}, 1, color);
    line({W - 3, B - 9}, {W - 9, B - 3}, 1, color);
    line({W - 3, B - 13}, {W - 13, B - 3}, 1, color);
}

void drawSmallParts() {
    const double y = 710;
    heading("TRIM POTS, TOGGLES, SELECTORS, LOCK SHADE, GRIP", y - 66);
    const float trims[] = {0.0f, 0.33f, 0.67f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        double x = 60 + 52 * i;
        drawTrimPot({x, y}, 14, trims[i]);
        // The values lie between 0 and 1, so "%.2f" gives four characters and a terminator, which
        // fit.
        char value[8];
        std::snprintf(value, sizeof value, "%.2f", trims[i]);
        caption(value, {x, y + 34});
    }
    drawToggle({300, y}, false, "HIGH", "MID", 1);
    drawToggle({360, y}, true, "HIGH", "MID", 1);
    const Labels three{"A", "B", "C"}, five{"1", "2", "3", "4", "5"};
    drawSelector({470, y}, 16, 1, &three, 55);
    drawSelector({580, y}, 22, 4, &five, 90);
    theme().knobStyle = 3;
    drawKnob({700, y}, 24, 0.3f, nullptr, 135, -1, 11, -1, -1, false);
    theme() = Theme{};
    // Comes after the knob and on the same centre, since the half-transparent black has to lie
    // over it.
    lockShade({700, y}, 24);
    caption("LOCKED", {700, y + 50});

    // Grips in the corner of a panel, drawer closed and open.
    for (int i = 0; i < 2; ++i) {
        // The panel is 140 wide and reaches 30 above and below y, so its lower right corner is
        // (940, 740) for the first and (1110, 740) for the second.
        double x0 = 800 + 170 * i, W = x0 + 140, B = y + 30;
        SavedState saved;
        cairo_rectangle(cg(), x0, y - 30, 140, 60);
        cairo_set_source_rgb(cg(), i ? 0.09 : 0.06, i ? 0.09 : 0.06, i ? 0.1 : 0.07);
        cairo_fill(cg());
        grip(W, B, i == 1);
        caption(i ? "GRIP, DRAWER OPEN" : "GRIP, DRAWER CLOSED", {x0 + 70, y + 42});
    }
}

void drawLedLooks() {
    heading("LED BUTTON LOOKS 0 TO 6, LIT AND UNLIT", 800);
    const double rows[] = {856, 960};
    for (int look = 0; look < 7; ++look) {
        // Looks sit 160 apart, from 80 to 1040. The lit and unlit button share a column, with one
        // caption below the unlit one.
        double x = 80 + 160 * look;
        theme().buttonStyle = look;
        drawLedButton({x, rows[0]}, true, "POWER", 1);
        drawLedButton({x, rows[1]}, false, "POWER", 1);
        theme() = Theme{};
        caption("LOOK " + std::to_string(look), {x, rows[1] + 48});
    }
}

void drawRadioRows() {
    const double y = 1084;
    heading("RADIO ROWS", y - 50);
    const Labels bands{"LOW", "MID", "HIGH"}, all{"1", "2", "ALL"}, vertical{"A", "B", "C"};
    drawRadioRow({150, y}, 1, &bands, false, false, 1, 1);
    caption("HORIZONTAL", {150, y + 30});
    drawRadioRow({400, y}, 2, &all, true, false, 1, 1);
    caption("LAST IS ALL: EVERY ITEM LIT", {400, y + 30});
    theme().buttonStyle = 3;
    drawRadioRow({650, y}, 0, &bands, false, false, 1, 1.2);
    theme() = Theme{};
    caption("LOOK 3: NO HALO, SPACING 1.2", {650, y + 30});
    drawRadioRow({900, y}, 2, &vertical, false, true, 1, 1);
    // Set 60 to the right of the row's x, not 30 below it like the other captions, because this
    // row is the vertical one.
    caption("VERTICAL", {960, y + 30});
}

}  // namespace

int runGallery(const std::string& outputPath, const std::optional<std::string>& bundlePath) {
    // The faces the primitives name are served by the bundle's fonts; without it, by the system's.
    try {
        // A bundle that cannot be opened is no error here: the exception is dropped and the sheet
        // is still drawn.
        addFontFolder(openBundle(bundlePath).path() + "/Contents/Resources");
    } catch (const std::exception&) {
    }
    const int w = static_cast<int>(kWidth * kPixelsPerPoint), h = static_cast<int>(kHeight * kPixelsPerPoint);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    // Lets the drawing code count in points: (1200, 1180) lands on the image's far corner at
    // (2400, 2360).
    cairo_scale(cr, kPixelsPerPoint, kPixelsPerPoint);
    {
        // The inner block ends this scope while cr still exists; cairo_destroy has to stay outside
        // it.
        ContextScope scope(cr);
        theme() = Theme{};
        cairo_set_source_rgb(cr, 12 / 255.0, 12 / 255.0, 14 / 255.0);
        cairo_paint(cr);
        text("VELMORA  EDITOR PRIMITIVES", {kWidth / 2, 22}, 12, silk(), true, 3.5);
        drawStyleRows();
        drawVariants();
        drawSmallParts();
        drawLedLooks();
        drawRadioRows();
    }
    // Releases only the context's own reference to the surface, which stays valid for the PNG
    // writer.
    cairo_destroy(cr);

    try {
        // The surface is a plain pointer, so both ways out have to destroy it; a failed write does
        // so and then passes the exception on.
        writePngAtomically(surface, outputPath);
    } catch (...) {
        cairo_surface_destroy(surface);
        throw;
    }
    cairo_surface_destroy(surface);
    return 0;
}

}  // namespace velmora::host
