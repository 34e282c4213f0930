/*
 * Checks text placement by measuring the drawn ink, and font choice by comparing family names with
 * fontconfig's own answers. inkOf renders one string around the centre of a fresh canvas, so tests
 * can compare two renderings instead of relying on known glyph sizes. The font tests put face
 * names into theme() and look at what font() resolves them to. The alias added by the last test
 * stays in the process-wide configuration, which the fixture does not reset, so its family name
 * should stay unique.
 */
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <string>

#include "Canvas.h"
#include "Fixture.h"
#include "ui/drawing/Drawing.h"

using namespace zam::ui;
using namespace primitives_tests;

namespace {

using TextTest = Primitives;

const Color kWhite{1, 1, 1, 1};
const Color kBlack{0, 0, 0, 1};

InkBox inkOf(const char* s, double kern, bool bold = true) {
    Canvas canvas(240, 60, 4, kBlack);
    text(s, {120, 30}, 20, kWhite, bold, kern);
    return canvas.ink();
}

struct KernCase {
    const char* why;
    const char* s;
    double kern;
};

const KernCase kKernCases[] = {
    {"a word", "VELMORA", 3.5},
    {"a single letter has only the trailing kern", "I", 3.5},
    {"digits", "2048", 3.5},
};

// The measured width includes a kern after the last letter, so centring that box alone would
// sit the ink kern/2 to the left; text moves it right by kern/2.
TEST_F(TextTest, KernedTextIsShiftedRightByHalfTheKern) {
    for (const KernCase& c : kKernCases) {
        SCOPED_TRACE(c.why);
        InkBox plain = inkOf(c.s, 0), kerned = inkOf(c.s, c.kern);
        ASSERT_TRUE(plain.any && kerned.any);
        // Counts bytes, which equals characters for these ASCII strings. VELMORA has 7, so a kern
        // of 3.5 must widen its ink by 6 * 3.5 = 21, and a single letter must not widen at all.
        double n = std::string(c.s).size();
        EXPECT_NEAR(kerned.width() - plain.width(), (n - 1) * c.kern, 0.5) << "kern goes between characters";
        double boxCentred = plain.centerX() - c.kern / 2;
        // 1.75 is half the kern of 3.5 that the three cases share. Adding it back puts the kerned
        // ink on the same centre as the plain ink.
        EXPECT_NEAR(kerned.centerX() - boxCentred, 1.75, 0.2);
    }
}

TEST_F(TextTest, TextIsCentredVerticallyOnItsLogicalBox) {
    InkBox box = inkOf("HIGH", 0);
    ASSERT_TRUE(box.any);
    // Capitals sit a little above the middle of the line box; they never leave it.
    EXPECT_GT(box.top, 30 - 20 * 0.75);
    // The limits are 15 points either side of the anchor at 30, so the ink must stay between 15
    // and 45.
    EXPECT_LT(box.bottom, 30 + 20 * 0.75);
    EXPECT_NEAR((box.top + box.bottom) / 2, 30, 3.0);
}

TEST_F(TextTest, NullAndEmptyStringsDrawNothing) {
    Canvas canvas(100, 40, 2, kBlack);
    text(nullptr, {50, 20}, 12, kWhite, true, 1);
    text("", {50, 20}, 12, kWhite, false, 1);
    textFont(nullptr, "AvenirNext-DemiBold", {50, 20}, 12, kWhite, 3.5);
    // untouched() demands no difference at all, so even a faint pixel that ink() would ignore
    // fails here.
    EXPECT_TRUE(canvas.untouched());
}

// Asks fontconfig which family serves sans-serif, so the expected fallback follows the machine the
// test runs on.
std::string systemSansFamily() {
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, p, &result);
    FcChar8* family = nullptr;
    FcPatternGetString(match, FC_FAMILY, 0, &family);
    // Copied out while match still owns the string.
    std::string out = reinterpret_cast<const char*>(family);
    FcPatternDestroy(match);
    FcPatternDestroy(p);
    return out;
}

TEST_F(TextTest, MissingFacesFallBackToTheSystemFontByWeight) {
    theme().fontName = "NoSuchFace-Medium";
    theme().boldFontName = "NoSuchFace-Bold";
    Font bold = font(10, true), regular = font(10, false);
    EXPECT_EQ(bold.family(), systemSansFamily());
    EXPECT_TRUE(bold.bold());
    EXPECT_EQ(bold.size(), 10);
    EXPECT_EQ(regular.family(), systemSansFamily());
    EXPECT_FALSE(regular.bold());

    // The fallback really renders heavier strokes for bold.
    long boldInk, regularInk;
    {
        // Each weight gets its own canvas, since coverage() counts everything drawn on one.
        Canvas canvas(240, 60, 4, kBlack);
        text("MMMM", {120, 30}, 20, kWhite, true, 0);
        boldInk = canvas.coverage();
    }
    {
        Canvas canvas(240, 60, 4, kBlack);
        text("MMMM", {120, 30}, 20, kWhite, false, 0);
        regularInk = canvas.coverage();
    }
    EXPECT_GT(boldInk, regularInk * 1.15);
}

struct FaceCase {
    const char* why;
    const char* face;
    const char* family;  // null: the system font
};

// The first three cases need Lato and League Spartan installed. The alias is declared for the
// family without its weight suffix, so that case also needs the suffix to be split off before the
// lookup.
const FaceCase kFaceCases[] = {
    {"an installed family by its face name", "Lato-Medium", "Lato"},
    {"a family name written without blanks", "LeagueSpartan-Bold", "League Spartan"},
    {"an alias configured for the face is a real match", "ZamAliasFace-Medium", "Lato"},
    {"a generic fallback is no match", "Futura-Medium", nullptr},
};

TEST_F(TextTest, FacesResolveToInstalledOrAliasedFamiliesOnly) {
    static const char* alias = R"(<fontconfig><alias><family>ZamAliasFace</family>
        <prefer><family>Lato</family></prefer></alias></fontconfig>)";
    // Loaded into the current configuration before the first lookup, or the alias case would find
    // no match.
    ASSERT_TRUE(FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(alias), FcTrue));
    for (const FaceCase& c : kFaceCases) {
        SCOPED_TRACE(c.why);
        theme().fontName = c.face;
        EXPECT_EQ(font(10, false).family(), c.family ? c.family : systemSansFamily());
    }
}

}  // namespace
