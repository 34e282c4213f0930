/*
 * Paints panels into frames and judges them by their pixels. A test sets parameters on a
 * HostedPanel, takes a Frame after each change and compares brightness, colour or whole areas
 * between frames, so no stored pictures are needed. The panel keeps its cached static layer from
 * one frame to the next, so the order in which frames are taken matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/panel/HostedPanel.h"

using namespace panel_tests;

namespace {

// Moves a rectangle given relative to the plate into panel coordinates, which frames use.
CGRect panelRect(CGRect plateRect) { return {plateRect.x, plateRect.y + kPlateTop, plateRect.width, plateRect.height}; }

// The brightest pixel on a ray from a knob's centre at a clock angle (0 up, clockwise), between
// two radii.
Frame::Rgb brightestOnRay(const Frame& frame, const KnobRow& k, double degrees, double from, double to) {
    const double a = degrees * M_PI / 180;
    Frame::Rgb best{0, 0, 0};
    for (double r = from; r <= to; r += 0.5) {
        // Sine goes with x and minus cosine with y because y grows downwards: 0 degrees is
        // straight up and 90 degrees points right. Angles past 360 simply wrap, so 135 + 270 reads
        // the ray at 45.
        const Frame::Rgb p = frame.at(k.center.x + r * std::sin(a), k.center.y - r * std::cos(a));
        if (p.sum() > best.sum()) best = p;
    }
    return best;
}

}  // namespace

TEST(Frame, TheFirstFramePaintsThePlateDirectlyAndLaterFramesReuseTheCache) {
    HostedPanel panel;
    Frame first(*panel.pc);
    EXPECT_FALSE(panel->staticImage) << "the underlay drops the layer cached before it knew the switches";
    Frame second(*panel.pc);
    ASSERT_TRUE(panel->staticImage);
    // Comparing the surface pointer shows that the layer was reused; equal pixels alone would not
    // tell.
    cairo_surface_t* cached = panel->staticImage.surface();
    Frame third(*panel.pc);
    EXPECT_EQ(panel->staticImage.surface(), cached) << "nothing changed, nothing repainted";
    EXPECT_FALSE(first.differsFrom(second, {0, 0, 1200, 536})) << "the direct paint looks like the cached one";

    panel.set(kPower, 0);
    Frame afterSwitch(*panel.pc);
    EXPECT_FALSE(panel->staticImage) << "a switch change repaints at once and drops the cache";
    EXPECT_TRUE(afterSwitch.differsFrom(third, panelRect(kPowerPart)));
}

TEST(Frame, ThePresetBoxShowsThePresentPresetsName) {
    HostedPanel panel;
    Frame none(*panel.pc);
    panel->selectPreset(0);
    Frame zero(*panel.pc);
    panel->selectPreset(1);
    Frame one(*panel.pc);
    EXPECT_TRUE(zero.differsFrom(one, kPreset));
    EXPECT_GT(zero.meanBrightness(kPreset), none.meanBrightness({kPreset.x, kPreset.y, 20, kPreset.height}))
        << "text is lighter than the empty box";
    EXPECT_FALSE(zero.differsFrom(one, {0, 0, kPreset.x - 1, 36})) << "only the preset box changes in the header";
}

TEST(Frame, PointersTurnWithTheirKnobsAndTakeTheStressorLook) {
    // `row` is an index into kKnobs. The angles of the main knobs come from a sweep of 270 degrees
    // starting at -135: DRY at 5 of 10 gives -135 + 135 = 0, and a quarter of the sweep gives -135
    // + 67.5 = -67.5.
    struct Case {
        const char* why;
        float mode, cartridge;
        int row;
        float value;
        double degrees;
        bool amber;
    } cases[] = {
        {"DRY at 0 points to seven o'clock", 0, 0, 0, 0, -135, false},
        {"DRY at 5 points up", 0, 0, 0, 5, 0, false},
        {"DRY at 10 points to five o'clock", 0, 0, 0, 10, 135, false},
        {"LEVEL at -7.5 dB points a quarter left", 0, 0, 3, -7.5f, -67.5, false},
        {"COMP beyond its range stays at the end", 0, 0, 2, 10, 135, false},
        {"STRESSOR in HIGH: main knobs amber", 0, 1, 1, 5, 0, true},
        {"STRESSOR in MID: main knobs cream again", 1, 1, 1, 5, 0, false},
        {"STRESSOR: trims keep their look", 0, 1, 7, 12, 135, false},
        {"MID FREQ 2 of 0..3 at +20 degrees", 0, 0, 5, 2, 20, false},
    };
    for (const Case& c : cases) {
        HostedPanel panel;
        // Opened for every case, since the trims among them are not painted while the drawer is
        // closed.
        panel->drawerOpen = true;
        panel.set(kMode, c.mode);
        panel.set(kCartridge, c.cartridge);
        panel.set(kKnobs[c.row].param, c.value);
        Frame frame(*panel.pc);
        const KnobRow& k = kKnobs[c.row];
        const double reach = k.size().half * 0.9;
        const Frame::Rgb on = brightestOnRay(frame, k, c.degrees, k.size().half * 0.2, reach);
        EXPECT_GT(on.sum(), 380) << c.why << ": the pointer is on its ray";
        // The rays at the other three quarters must be clearly darker, so a cap that is bright all
        // over does not pass as a pointer.
        for (double off : {90.0, 180.0, 270.0})
            EXPECT_LT(brightestOnRay(frame, k, c.degrees + off, k.size().half * 0.2, k.size().half * 0.6).sum(),
                      on.sum() - 150)
                << c.why << ": nothing as bright " << off << " degrees away";
        // The two limits leave a gap, so no colour counts as both. With red at 200, amber needs
        // blue below 110 and cream needs it above 140.
        if (c.amber)
            EXPECT_LT(on.b, on.r * 0.55) << c.why << ": amber (" << on.r << "," << on.g << "," << on.b << ")";
        else
            EXPECT_GT(on.b, on.r * 0.7) << c.why << ": cream (" << on.r << "," << on.g << "," << on.b << ")";
    }
}

TEST(Frame, InertKnobsAreShadedGrey) {
    HostedPanel panel;
    panel.set(kComp, 0);
    Frame high(*panel.pc);
    panel.set(kMode, 1);
    Frame mid(*panel.pc);
    // A point on the COMP cap away from its pointer: dark in HIGH, under the grey disc in MID.
    const CGPoint cap{738 + 25, 404 - 25};
    EXPECT_GT(mid.at(cap.x, cap.y).sum(), high.at(cap.x, cap.y).sum() + 150);
    EXPECT_FALSE(mid.differsFrom(high, {186 - 60, 404 - 60, 120, 120})) << "DRY is not inert";
}

TEST(Frame, ClosedDrawerHidesTheTrimsAndTheDrawer) {
    HostedPanel panel;
    panel->drawerOpen = false;
    // The second argument adds the drawer's height below the closed panel, so the places where the
    // trims would be can be read.
    Frame closed(*panel.pc, kDrawerHeight);
    for (const KnobRow& k : kKnobs) {
        if (!k.trim) continue;
        // The mean must be exactly 0: even one faint pixel of a knob would raise it.
        EXPECT_EQ(closed.meanBrightness(
                      {k.center.x - k.size().half, k.center.y - k.size().half, 2 * k.size().half, 2 * k.size().half}),
                  0)
            << k.image << ": nothing drawn below the closed panel";
    }
    panel->drawerOpen = true;
    Frame open(*panel.pc);
    EXPECT_GT(open.meanBrightness({0, kHeight, kWidth, kDrawerHeight}), 30) << "the drawer is painted when open";
}

TEST(Frame, LitPartsFollowPowerAndMode) {
    struct Case {
        const char* why;
        CGRect part;
        std::uint32_t param;
        float lit, unlit;
    } cases[] = {
        {"the POWER switch", kPowerPart, kPower, 1, 0},
        {"the meter window", kMeterPart, kPower, 1, 0},
        {"the HIGH switch", kHighPart, kMode, 0, 1},
        {"the MID switch", kMidPart, kMode, 1, 0},
    };
    for (const Case& c : cases) {
        HostedPanel panel;
        // Both frames come from the same panel and only this parameter changes between them, so
        // the difference in brightness is due to it.
        panel.set(c.param, c.lit);
        Frame lit(*panel.pc);
        panel.set(c.param, c.unlit);
        Frame unlit(*panel.pc);
        EXPECT_GT(lit.meanBrightness(panelRect(c.part)), unlit.meanBrightness(panelRect(c.part)) + 20) << c.why;
    }
}

TEST(Frame, MidModeDarkensBothCartridgeFields) {
    HostedPanel panel;
    Frame high(*panel.pc);
    panel.set(kMode, 1);
    Frame mid(*panel.pc);
    // These fields are already in panel coordinates and need no panelRect(). Each has to lose more
    // than 30 percent of its brightness.
    for (const CGRect& field : {kTypeAField, kStressorField})
        EXPECT_LT(mid.meanBrightness(field), high.meanBrightness(field) * 0.7) << field.y;
}
