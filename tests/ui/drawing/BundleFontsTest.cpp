/*
 * Tests font and image loading from a bundle by running a copy of this program from inside one.
 * The outer test builds a temporary Contents tree, fills its Resources folder with fonts, decoys,
 * a fonts.conf and an image, then forks and executes the copy with a filter that selects the
 * disabled test. That inner test makes the actual checks, and its result comes back to the parent
 * as the exit status. The two tests therefore depend on each other's file names and counts.
 */
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Fixture.h"
#include "ui/drawing/BundleResources.h"
#include "ui/drawing/Drawing.h"
#include "ui/drawing/Theme.h"

using namespace zam::ui;
namespace fs = std::filesystem;

namespace {

// Counts the fonts the application added to the current configuration, apart from the system's
// own. Fontconfig may have no such set yet, which counts as 0.
int applicationFonts() {
    FcFontSet* set = FcConfigGetFonts(FcConfigGetCurrent(), FcSetApplication);
    return set ? set->nfont : 0;
}

// The file fontconfig serves for a pattern such as "DejaVu Sans:bold".
fs::path fontFile(const char* name) {
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    // Both substitutions must come before the match: they apply the configured rules and fill in
    // the properties the pattern leaves open.
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, p, &result);
    FcChar8* file = nullptr;
    FcPatternGetString(match, FC_FILE, 0, &file);
    // The string belongs to match, so it is copied into the path before match is destroyed.
    fs::path out = reinterpret_cast<const char*>(file);
    FcPatternDestroy(match);
    FcPatternDestroy(p);
    return out;
}

// Runs inside a copy of this program placed in a bundle layout by the test below, so that
// the resource folder is the one that test filled.
TEST(BundleInChild, DISABLED_RegistersItsFontsOnce) {
    // The DISABLED_ prefix keeps this test out of ordinary runs, where the program does not sit in
    // the prepared bundle.
    std::optional<std::string> folder = resourceFolder();
    ASSERT_TRUE(folder);
    EXPECT_EQ(fs::path(*folder).filename(), "Resources");
    EXPECT_TRUE(fs::exists(fs::path(*folder) / "One.TTF"));

    int before = applicationFonts();
    registerBundleFonts();
    int once = applicationFonts();
    registerBundleFonts();
    EXPECT_EQ(once - before, 2) << "the .TTF and the .otf, not the other files";
    EXPECT_EQ(applicationFonts(), once) << "the second call does nothing";

    theme().fontName = "ZamBundleFace-Medium";
    // The alias for this name is in the fonts.conf written by the outer test, so getting DejaVu
    // Sans shows that the file took effect.
    EXPECT_EQ(font(10, false).family(), "DejaVu Sans") << "fonts.conf beside the fonts is loaded";

    Image dot = bundleImage("dot.png");
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot.width(), 3);
    EXPECT_EQ(dot.height(), 2);
    EXPECT_FALSE(bundleImage("missing.png"));
}

class TempBundle {
  public:
    TempBundle() {
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer.
        std::string pattern = (fs::temp_directory_path() / "zam-bundle-XXXXXX").string();
        root_ = mkdtemp(pattern.data());
        fs::create_directories(macos());
        fs::create_directories(resources());
    }
    ~TempBundle() {
        std::error_code ignored;
        // The overload with an error code reports a failed removal there instead of throwing from
        // the destructor.
        fs::remove_all(root_, ignored);
    }
    fs::path macos() const { return root_ / "Fake.component/Contents/MacOS"; }
    fs::path resources() const { return root_ / "Fake.component/Contents/Resources"; }

  private:
    fs::path root_;
};

TEST(BundleResources, RegistersTheFontsOfItsResourceFolderOnce) {
    TempBundle bundle;
    fs::path program = bundle.macos() / "ui_drawing_tests";
    // The link leads to the running executable. copy_file carries over its permissions, so the
    // copy can be executed.
    fs::copy_file(fs::read_symlink("/proc/self/exe"), program);
    fs::copy_file(fontFile("DejaVu Sans"), bundle.resources() / "One.TTF");
    fs::copy_file(fontFile("DejaVu Sans:bold"), bundle.resources() / "two.otf");
    std::ofstream(bundle.resources() / "notes.txt") << "not a font";
    std::ofstream(bundle.resources() / "three.ttf.bak") << "not a font either";
    std::ofstream(bundle.resources() / "fonts.conf")
        << "<fontconfig><alias binding=\"strong\"><family>ZamBundleFace-Medium</family>"
           "<prefer><family>DejaVu Sans</family></prefer></alias></fontconfig>";
    cairo_surface_t* png = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 2);
    ASSERT_EQ(cairo_surface_write_to_png(png, (bundle.resources() / "dot.png").c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(png);

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string path = program.string();
        execl(path.c_str(), path.c_str(), "--gtest_filter=BundleInChild.*", "--gtest_also_run_disabled_tests",
              static_cast<char*>(nullptr));
        // Reached if execl fails. Leaving with _exit keeps the child from returning through the
        // test, where TempBundle's destructor would delete the tree, and 127 fails the parent's
        // check.
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit status to read, so that case is ruled out first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the checks in the bundled copy failed";
}

}  // namespace
