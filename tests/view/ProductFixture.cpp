/*
 * Runs the editor in a window on a virtual display and lets tests act on it and look at it in
 * panel coordinates. SetUp prepares the display, the unit and the entry, but the view and its
 * window exist only after open(), which the input and pixel helpers need. Clicks go through
 * xdotool, while pixels come from captures on the test's own connection, taken after settle() so
 * that pending drawing has arrived. Panel points are scaled by the window's present width, so they
 * stay right after a resize.
 */
#include "tests/view/ProductFixture.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "platform/AudioUnitHost.h"
#include "platform/CoreFoundation.h"
#include "tests/view/GenericPanel.h"

extern char** environ;

namespace view_tests {

void ProductViewTest::SetUp() {
    usePrivateEnvironment();
    // Each test starts from no saved scale or drawer state; the folders stay, as the settings
    // store keeps the path it made once.
    std::error_code ignored;
    for (const auto& item : std::filesystem::recursive_directory_iterator(std::getenv("XDG_CONFIG_HOME"), ignored))
        if (item.is_regular_file()) std::filesystem::remove(item.path(), ignored);
    ASSERT_TRUE(xvfb.ready()) << xvfb.error();
    screen = std::make_unique<Screen>();
    ASSERT_EQ(unit.openResult(), noErr);
    entry = std::make_unique<velmora::client::ViewEntry>(unit.unit());
}

// The view is destroyed through the entry that created it, so it must go before the entry does. It
// is null when a test never called open() or SetUp stopped early.
void ProductViewTest::TearDown() {
    if (view) entry->destroy(view);
    view = nullptr;
    entry.reset();
    screen.reset();
}

// A capture that fails reads as -1, so the wait simply goes on until the lamp shows or the time
// runs out.
void ProductViewTest::open() {
    view = entry->create(unit.unit(), 0);
    ASSERT_NE(view, nullptr);
    window = entry->window(view);
    // POWER is on by default: its lamp lights in the first frame.
    ASSERT_TRUE(until([&] { return red(layout::midX(layout::kPowerSwitch), 150) > 200; })) << "no first frame";
}

bool ProductViewTest::until(const std::function<bool()>& done, int ms) {
    return waitFor(
        done, [&] { entry->idle(view); }, std::chrono::milliseconds(ms));
}

void ProductViewTest::settle() {
    entry->idle(view);
    // A round trip on the test's connection after the view flushed: the server has drawn.
    XSync(screen->display(), False);
    entry->idle(view);
}

// Measured from the window on each call, not remembered: a window twice the panel's width gives 2.
double ProductViewTest::scale() const {
    int w = 0, h = 0;
    screen->size(window, w, h);
    return w / layout::kWidth;
}

std::vector<std::string> ProductViewTest::at(double panelX, double panelY) const {
    return moveTo(window, vx(panelX), vy(panelY));
}

bool ProductViewTest::click(double panelX, double panelY) {
    auto args = at(panelX, panelY);
    args.insert(args.end(), {"click", "1"});
    return xdotool(args);
}

int ProductViewTest::red(double panelX, double panelY) {
    settle();
    cairo_surface_t* shown = screen->capture(window);
    if (!shown) return -1;
    const int r = static_cast<int>(pixel(shown, vx(panelX), vy(panelY)) >> 16);
    cairo_surface_destroy(shown);
    return r;
}

// Returns a share from 0 to 1. A snapshot program that cannot start or exits with an error, and a
// failed capture, count as 1, so a broken run cannot pass for a match.
double ProductViewTest::differenceFromSnapshot(const std::vector<std::string>& args, int tolerance) {
    settle();
    const std::string file = std::string(std::getenv("XDG_CONFIG_HOME")) + "/snapshot.png";
    std::vector<std::string> all = {VELMORA_EXECUTABLE, "snapshot", file, "--backing", "1"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of the list above, which must not change until the
    // program is spawned.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int status = -1;
    if (posix_spawn(&pid, VELMORA_EXECUTABLE, nullptr, nullptr, argv.data(), environ) != 0 ||
        waitpid(pid, &status, 0) != pid || status != 0)
        return 1.0;
    cairo_surface_t* png = cairo_image_surface_create_from_png(file.c_str());
    // The same pixels without alpha, as the window holds them.
    cairo_surface_t* drawn = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(png),
                                                        cairo_image_surface_get_height(png));
    // A new image surface starts out black, so transparent parts of the snapshot are blended over
    // black.
    cairo_t* cr = cairo_create(drawn);
    cairo_set_source_surface(cr, png, 0.0, 0.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_t* shown = screen->capture(window);
    const double share = shown ? differingShare(shown, drawn, tolerance) : 1.0;
    if (shown) cairo_surface_destroy(shown);
    cairo_surface_destroy(drawn);
    cairo_surface_destroy(png);
    return share;
}

float ProductViewTest::value(std::uint32_t param) const { return unitValue(unit.unit(), param); }

int ProductViewTest::preset() const { return presentPreset(unit.unit()); }

// Does nothing unless VIEW_TEST_SHOTS names a folder, so ordinary runs write no pictures.
void ProductViewTest::save(const std::string& name) {
    const char* folder = std::getenv("VIEW_TEST_SHOTS");
    if (!folder) return;
    settle();
    if (cairo_surface_t* shown = screen->capture(window)) {
        cairo_surface_write_to_png(shown, (std::string(folder) + "/" + name + ".png").c_str());
        cairo_surface_destroy(shown);
    }
}

}  // namespace view_tests
