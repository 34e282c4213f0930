// The faces the panel names resolve to the bundle's free fonts once they and fonts.conf are
// loaded into a fontconfig configuration.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// The pattern built directly, as Pango does: in fontconfig's name syntax "-" would start a size.
std::string matchFile(FcConfig* cfg, const char* family, int weight = -1) {
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    if (weight >= 0) FcPatternAddInteger(pat, FC_WEIGHT, weight);
    FcConfigSubstitute(cfg, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(cfg, pat, &result);
    std::string file;
    FcChar8* f = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &f) == FcResultMatch) file = reinterpret_cast<char*>(f);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pat);
    return file.substr(file.find_last_of('/') + 1);
}

TEST(FontAliases, PanelFaceNamesResolveToTheBundledFonts) {
    const std::string dir = VELMORA_RESOURCES_DIR;
    FcConfig* cfg = FcConfigCreate();
    for (const char* f : {"Lato-Regular.ttf", "Lato-Semibold.ttf", "Lato-Bold.ttf", "LeagueSpartan-Medium.otf",
                          "LeagueSpartan-Bold.otf"})
        ASSERT_TRUE(FcConfigAppFontAddFile(cfg, reinterpret_cast<const FcChar8*>((dir + "/" + f).c_str()))) << f;
    ASSERT_TRUE(FcConfigParseAndLoad(cfg, reinterpret_cast<const FcChar8*>((dir + "/fonts.conf").c_str()), FcTrue));

    EXPECT_EQ(matchFile(cfg, "Futura-Medium"), "LeagueSpartan-Medium.otf");
    EXPECT_EQ(matchFile(cfg, "Futura-Bold"), "LeagueSpartan-Bold.otf");
    EXPECT_EQ(matchFile(cfg, "AvenirNext-DemiBold"), "Lato-Semibold.ttf");
    EXPECT_EQ(matchFile(cfg, "AvenirNext-Regular"), "Lato-Regular.ttf");
    // A bold request for a named face keeps the weight the name carries.
    EXPECT_EQ(matchFile(cfg, "AvenirNext-DemiBold", FC_WEIGHT_BOLD), "Lato-Semibold.ttf");
    FcConfigDestroy(cfg);
}

}  // namespace
