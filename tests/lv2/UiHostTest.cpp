// The LV2 UI hosted as an X11 host hosts it: a parent window of 32-bit depth (as GTK 3 makes
// them) on a private Xvfb, the host's features, idle calls, real pointer input through xdotool.
// gtest before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>
#include <cairo.h>
#include <lilv/lilv.h>
#include <lv2/data-access/data-access.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>

#include "tests/view/HostXHandlers.h"
#include "client/Bundle.h"
#include "client/HostUnit.h"
#include "tests/lv2/LilvWorld.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <lv2/ui/ui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "panel/PanelLayout.h"
#include "tests/lv2/Tools.h"
#include "tests/view/DesktopDpi.h"
#include "tests/view/VirtualDisplay.h"
#include "tests/view/Xdotool.h"

namespace {

namespace layout = velmora::panel;

// One value for one port. The same type records touches, where the value is 1 for a grab and 0 for
// a release.
struct Write {
    uint32_t port;
    float value;
};

// Plays the host for one UI instance. SetUp prepares the display, the parent window and the
// library; a test then sets anything the editor must find at start and calls open(). The callbacks
// handed over there store what the UI reports in size, touches and writes, and until() makes the
// idle calls that let the UI work.
class UiHost : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(xvfb.ready()) << xvfb.error();
        // These variables belong to the test process itself, where the UI is loaded too, so they
        // are set before dlopen and before an instance exists.
        setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
        setenv("ZAM_UPDATE_URL", "http://127.0.0.1:9/", 1);
        unsetenv("VELMORA_BUNDLE");
        // Without this variable the editor starts at backing 1, which the 960 × 429 expectation
        // relies on.
        unsetenv("VELMORA_BACKING");
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        parent = makeDeepWindow();
        // RTLD_NOW turns a missing symbol into a failure here instead of at the first call that
        // needs it. RTLD_LOCAL keeps the library's symbols from serving others loaded later.
        library = dlopen((lv2test::bundleUnderTest() + "/velmora_lv2_ui.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        auto entry = reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(library, "lv2ui_descriptor"));
        ASSERT_NE(entry, nullptr);
        descriptor = entry(0);
        ASSERT_NE(descriptor, nullptr);
        // A null descriptor ends the enumeration: the library offers one UI, and open() uses it
        // for the stereo and the mono plug-in alike.
        EXPECT_EQ(entry(1), nullptr);
    }

    void TearDown() override {
        // The order matters: cleanup runs code inside the library and may still need the parent
        // window, so dlclose comes last. The checks are needed because gtest also calls TearDown
        // when SetUp stopped halfway.
        if (handle) descriptor->cleanup(handle);
        if (parentAlive) XDestroyWindow(display, parent);
        if (display) XCloseDisplay(display);
        if (library) dlclose(library);
        unsetenv("VELMORA_BACKING");
    }

    // A window of the 32-bit ARGB visual, so the UI must bridge the depth.
    Window makeDeepWindow() {
        XVisualInfo info{};
        const int screen = DefaultScreen(display);
        EXPECT_TRUE(XMatchVisualInfo(display, screen, 32, TrueColor, &info));
        XSetWindowAttributes a{};
        // A window whose depth differs from its parent's needs its own colormap and border pixel.
        // With the inherited defaults the server would refuse it with BadMatch.
        a.colormap = XCreateColormap(display, RootWindow(display, screen), info.visual, AllocNone);
        a.border_pixel = 0;
        a.background_pixel = 0;
        const Window w = XCreateWindow(display, RootWindow(display, screen), 0, 0, 1300, 800, 0, 32, InputOutput,
                                       info.visual, CWColormap | CWBorderPixel | CWBackPixel, &a);
        XMapWindow(display, w);
        // The round trip ensures the server has created the window before its id goes to the UI,
        // which may use a connection of its own.
        XSync(display, False);
        parentAlive = true;
        return w;
    }

    // Instantiates the UI and waits for it to settle. Environment variables and X handlers the
    // editor should meet at start must be in place before this call. Features in `extra` go in
    // ahead of the null that ends the array.
    void open(const char* plugin = lv2test::kStereo, std::vector<const LV2_Feature*> extra = {}) {
        static const LV2_Feature idleFeature{LV2_UI__idleInterface, nullptr};
        // The window id itself travels in the data pointer, not the address of a variable holding
        // it. The widget comes back the same way, which widget_window() undoes.
        parentFeature = {LV2_UI__parent, reinterpret_cast<void*>(parent)};
        // A lambda without captures converts to the C function pointer LV2 wants, so the fixture
        // has to travel as the handle. The structures are members because the UI can call them
        // long after open() has returned.
        resize = {this, [](LV2UI_Feature_Handle h, int w, int hgt) {
                      static_cast<UiHost*>(h)->size = {w, hgt};
                      return 0;
                  }};
        touch = {this, [](LV2UI_Feature_Handle h, uint32_t port, bool grabbed) {
                     static_cast<UiHost*>(h)->touches.push_back({port, grabbed ? 1.0f : 0.0f});
                 }};
        resizeFeature = {LV2_UI__resize, &resize};
        touchFeature = {LV2_UI__touch, &touch};
        std::vector<const LV2_Feature*> features = {&parentFeature, &resizeFeature, &touchFeature, &idleFeature};
        features.insert(features.end(), extra.begin(), extra.end());
        features.push_back(nullptr);
        // LV2 bundle paths end with a separator, hence the added slash.
        handle = descriptor->instantiate(descriptor, plugin, (lv2test::bundleUnderTest() + "/").c_str(), &UiHost::write,
                                         this, &widget, features.data());
        ASSERT_NE(handle, nullptr);
        idle = static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));
        ASSERT_NE(idle, nullptr);
        // Passes only if the UI called the resize feature while being instantiated, since no idle
        // call has been made yet.
        ASSERT_GT(size.first, 0);
        // Device pixels per panel unit: 960 / 1200 = 0.8 at backing 1, and 1920 / 1200 = 1.6 at
        // backing 2. It is not updated when the editor is resized later.
        scale = size.first / layout::kWidth;
        // Lets the editor's first idle work finish, so that tests start from a settled picture.
        pumpFor(std::chrono::milliseconds(300));
    }

    // Protocol 0 is LV2's plain float control value. Anything else fails the test and is not
    // recorded.
    static void write(LV2UI_Controller c, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer) {
        ASSERT_EQ(size, sizeof(float));
        ASSERT_EQ(protocol, 0u);
        static_cast<UiHost*>(c)->writes.push_back({port, *static_cast<const float*>(buffer)});
    }

    // Calls idle as a host does until `done` holds (bounded); false when it never did.
    bool until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            // A nonzero result does not end the loop; it is kept for the tests to read. The
            // condition is checked after the idle call, so it sees what that call changed.
            lastIdle = idle->idle(handle);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    void pumpFor(std::chrono::milliseconds d) {
        // A condition that never holds makes until() run for its whole limit.
        until([] { return false; }, d);
    }

    void click(const layout::CGRect& r) {
        // The centre of the rectangle in window pixels: x 200 with width 100 gives 250, which is
        // pixel 200 at scale 0.8. The click is only sent here; its effect shows once until() makes
        // further idle calls.
        const int x = static_cast<int>((r.x + r.width / 2) * scale), y = static_cast<int>((r.y + r.height / 2) * scale);
        ASSERT_TRUE(view_tests::xdotool(view_tests::moveTo(widget_window(), x, y)));
        ASSERT_TRUE(view_tests::xdotool({"click", "1"}));
    }
    unsigned long widget_window() const { return reinterpret_cast<unsigned long>(widget); }

    bool wrote(uint32_t port, float value) const {
        // Looks through the writes since the last clear, not just the latest. Values are compared
        // exactly, so -5.4f has to arrive as that very float.
        for (const Write& w : writes)
            if (w.port == port && w.value == value) return true;
        return false;
    }
    void send(uint32_t port, float value) { descriptor->port_event(handle, port, sizeof value, 0, &value); }

    // The pixels of a panel rectangle, as the screen shows them.
    std::vector<unsigned long> pixels(const layout::CGRect& r) {
        // Position and size are cut to whole pixels, the same way the snapshot comparison below
        // does it, so both cover the same area. The result is empty when the image cannot be read.
        XSync(display, False);
        XImage* image = XGetImage(display, widget_window(), static_cast<int>(r.x * scale),
                                  static_cast<int>(r.y * scale), static_cast<unsigned>(r.width * scale),
                                  static_cast<unsigned>(r.height * scale), AllPlanes, ZPixmap);
        std::vector<unsigned long> out;
        if (!image) return out;
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x) out.push_back(XGetPixel(image, x, y));
        XDestroyImage(image);
        return out;
    }

    // Declared first, so the private display exists before the other members and is destroyed
    // after them. TearDown has closed the connection to it by then.
    view_tests::VirtualDisplay xvfb;
    lv2test::TempDir config;
    Display* display = nullptr;
    Window parent = 0;
    bool parentAlive = false;
    void* library = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
    LV2UI_Handle handle = nullptr;
    LV2UI_Widget widget = nullptr;
    const LV2UI_Idle_Interface* idle = nullptr;
    LV2_Feature parentFeature{}, resizeFeature{}, touchFeature{};
    LV2UI_Resize resize{};
    LV2UI_Touch touch{};
    // Width and height in device pixels, as last told through the resize feature.
    std::pair<int, int> size{0, 0};
    double scale = 1.0;
    int lastIdle = 0;
    std::vector<Write> writes, touches;
};

// The panel's printed switches, in panel coordinates (the header band included).
const layout::CGRect kMid = layout::kMidSwitch;
// The needle's clip is given relative to the plate, while pixels() takes panel coordinates, so it
// moves down by kPlateTop.
const layout::CGRect kNeedle{layout::kNeedleClip.x, layout::kNeedleClip.y + layout::kPlateTop,
                             layout::kNeedleClip.width, layout::kNeedleClip.height};

}  // namespace

TEST_F(UiHost, EmbedsInADeepParentAndTellsTheHostItsSize) {
    open();
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    ASSERT_TRUE(XQueryTree(display, parent, &root, &up, &children, &count));
    bool child = false;
    // The widget the UI returned must be a direct child of the parent window it was given.
    for (unsigned i = 0; i < count; ++i) child = child || children[i] == widget_window();
    if (children) XFree(children);
    EXPECT_TRUE(child);
    // The tolerance covers rounding to whole pixels: 429 / 960 is 0.4469, while 536 / 1200 is
    // 0.4467.
    EXPECT_NEAR(static_cast<double>(size.second) / size.first, layout::kHeight / layout::kWidth, 0.01);
    XWindowAttributes a{};
    ASSERT_TRUE(XGetWindowAttributes(display, widget_window(), &a));
    EXPECT_EQ(a.width, size.first);
    EXPECT_EQ(a.height, size.second);
    EXPECT_EQ(lastIdle, 0);
}

// The editor at its default scale 0.8 of the 1200 × 536 panel: 960 × 429 at backing 1.
TEST_F(UiHost, OnAHiDpiScreenTheHostIsToldTheDevicePixelSizeAndClicksStillLand) {
    // Has to come before open(), which creates the editor. TearDown removes it again.
    setenv("VELMORA_BACKING", "2", 1);
    open();
    EXPECT_EQ(size, std::make_pair(1920, 858));
    XWindowAttributes a{};
    ASSERT_TRUE(XGetWindowAttributes(display, widget_window(), &a));
    EXPECT_EQ(a.width, 1920);
    EXPECT_EQ(a.height, 858);
    // The click is placed with scale 1.6 here, so it hits the switch only if the editor maps
    // device pixels back to panel units by the same factor.
    click(kMid);
    EXPECT_TRUE(until([&] { return wrote(1, 1.0f); })) << "MODE was not written as MID";
}

TEST_F(UiHost, ADesktopDpiChangeResizesTheEditorAndTellsTheHost) {
    open();
    ASSERT_EQ(size, std::make_pair(960, 429));
    // Twice the usual 96 dpi, so both sides double: 960 to 1920 and 429 to 858. The editor is
    // already open, so it has to notice the change during idle calls.
    view_tests::setDesktopDpi(display, 192);
    EXPECT_TRUE(until([&] { return size == std::make_pair(1920, 858); })) << size.first << "x" << size.second;
    XWindowAttributes a{};
    ASSERT_TRUE(XGetWindowAttributes(display, widget_window(), &a));
    EXPECT_EQ(a.width, 1920);
    EXPECT_EQ(a.height, 858);
}

TEST_F(UiHost, AClickOnTheEditorWritesTheControlPort) {
    open();
    click(kMid);
    EXPECT_TRUE(until([&] { return wrote(1, 1.0f); })) << "MODE was not written as MID";
    // Values from the host do not come back as writes.
    writes.clear();
    send(2, 3.0f);
    // That nothing is written can only be shown by waiting, so an echo gets 200 ms of idle calls
    // to appear.
    pumpFor(std::chrono::milliseconds(200));
    EXPECT_TRUE(writes.empty());
}

TEST_F(UiHost, AFactoryPresetChosenInTheEditorWritesEveryControl) {
    open();
    click(layout::kNext);  // "Open Air": WET 10, LEVEL -5.4, LOW FREQ 3, MID FREQ 0
    EXPECT_TRUE(until([&] { return wrote(3, 10.0f) && wrote(6, -5.4f) && wrote(7, 3.0f) && wrote(8, 0.0f); }));
    // Ports 0 to 10 are the controls, and each must be written whatever its value in the preset.
    // Port 11 is the METER output, which the editor must leave alone.
    for (uint32_t port = 0; port < 11; ++port)
        EXPECT_TRUE(std::any_of(writes.begin(), writes.end(), [&](const Write& w) { return w.port == port; })) << port;
    EXPECT_FALSE(std::any_of(writes.begin(), writes.end(), [](const Write& w) { return w.port >= 11; }));
}

TEST_F(UiHost, PortEventsMoveTheEditor) {
    open();
    const auto lamp = pixels(kMid);
    send(1, 1.0f);  // MODE MID from the host
    EXPECT_TRUE(until([&] { return pixels(kMid) != lamp; })) << "the MID switch did not light";
    // Taken once the MID change is visible, so the reference already shows the new mode.
    const auto needle = pixels(kNeedle);
    // Twenty reports 40 ms apart give the needle about 0.8 seconds to move.
    for (int i = 0; i < 20; ++i) {  // METER as a running plug-in reports it
        send(11, 5.0f);
        pumpFor(std::chrono::milliseconds(40));
    }
    EXPECT_TRUE(until([&] { return pixels(kNeedle) != needle; })) << "the needle did not move";
}

// A host (or anything on the screen) sizing the editor's windows far beyond the panel: the
// editor keeps its size and its memory, and the host's Xlib handlers stay the host's, unused.
TEST_F(UiHost, AHugeWindowLeavesTheHostAndItsHandlersAlone) {
    // The counters are static and outlive a test, so they start from zero here.
    view_tests::HostXHandlers::errors = view_tests::HostXHandlers::lostConnections = 0;
    // Installed before the UI opens, as GTK installs its own.
    XSetErrorHandler(view_tests::HostXHandlers::error);
    XSetIOErrorHandler(view_tests::HostXHandlers::lostConnection);
    open();
    const auto told = size;
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    ASSERT_TRUE(XQueryTree(display, widget_window(), &root, &up, &children, &count));
    // The widget window holds exactly one child, the editor's own window. Both are resized below,
    // since either could make the editor grow.
    ASSERT_EQ(count, 1u);
    const Window editor = children[0];
    XFree(children);

    // Measured after open(), so the editor's normal buffers are part of the baseline.
    const long before = view_tests::residentKiB();
    // The largest signed 16-bit size. A buffer to match at four bytes a pixel would take about 4
    // GiB, far over the 64 MiB of growth allowed below.
    for (const Window w : {widget_window(), editor}) XResizeWindow(display, w, 32767, 32767);
    XSync(display, False);
    pumpFor(std::chrono::milliseconds(1500));
    // A host asking for any size is answered with the editor's own.
    const auto* resizing = static_cast<const LV2UI_Resize*>(descriptor->extension_data(LV2_UI__resize));
    ASSERT_NE(resizing, nullptr);
    // This is the UI's own resize interface, so it takes the UI handle, unlike the host's feature
    // of the same type, which takes the host's.
    resizing->ui_resize(handle, 500, 300);
    pumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(lastIdle, 0);
    EXPECT_EQ(size, told);
    EXPECT_LT(view_tests::residentKiB() - before, 64 * 1024);
    EXPECT_EQ(view_tests::HostXHandlers::errors, 0);
    EXPECT_EQ(view_tests::HostXHandlers::lostConnections, 0);
    // Setting a handler returns the one before it, so this checks that the host's was still
    // installed and also puts back Xlib's default.
    EXPECT_EQ(XSetErrorHandler(nullptr), &view_tests::HostXHandlers::error);
    EXPECT_EQ(XSetIOErrorHandler(nullptr), &view_tests::HostXHandlers::lostConnection);
}

TEST_F(UiHost, IdleReportsTheEndWhenTheHostWindowGoes) {
    open(lv2test::kMono);
    // Destroying a window destroys its children too, so the editor loses its windows without being
    // asked.
    XDestroyWindow(display, parent);
    XSync(display, False);
    // Keeps TearDown from destroying the window a second time. The UI handle stays set, so cleanup
    // still runs on an editor whose window has gone.
    parentAlive = false;
    EXPECT_TRUE(until([&] { return lastIdle != 0; }));
}

namespace {

// The saved state's preset name, as the plug-in's state interface hands it to a host.
std::string savedPresetName(lv2test::Hosted& plugin) {
    lv2test::World& w = lv2test::World::shared();
    const auto* state = static_cast<const LV2_State_Interface*>(
        lilv_instance_get_extension_data(plugin.instance(), LV2_STATE__interface));
    struct Found {
        uint32_t key;
        std::string name;
    } found{w.urids().id("https://zambro.example/lv2/velmora#presetName"), {}};
    const LV2_State_Store_Function store = [](LV2_State_Handle h, uint32_t key, const void* value, size_t size,
                                              uint32_t, uint32_t) {
        auto* f = static_cast<Found*>(h);
        // The stored size counts the closing zero byte, which is dropped: "Default" arrives as 8
        // bytes and 7 are kept. The size check keeps 0 - 1 from wrapping to a huge length.
        if (key == f->key && size > 0) f->name.assign(static_cast<const char*>(value), size - 1);
        // Success is returned for other keys as well, so that the plug-in goes on storing.
        return LV2_STATE_SUCCESS;
    };
    state->save(plugin.instance()->lv2_handle, store, &found, 0, nullptr);
    return found.name;
}

// A factory preset of the plug-in as a host finds it in presets.ttl, by its label.
LilvState* presetState(const char* label) {
    lv2test::World& w = lv2test::World::shared();
    LilvNode* presetClass = lilv_new_uri(w.world(), LV2_PRESETS__Preset);
    LilvNodes* presets = lilv_plugin_get_related(w.plugin(lv2test::kStereo), presetClass);
    LilvState* found = nullptr;
    LILV_FOREACH(nodes, it, presets) {
        const LilvNode* preset = lilv_nodes_get(presets, it);
        // A preset's own data has to be loaded into the world before a state can be made from it.
        lilv_world_load_resource(w.world(), preset);
        LilvState* state = lilv_state_new_from_world(w.world(), w.urids().map(), preset);
        // The first match is kept; other states, including a later one with the same label, are
        // freed at once.
        if (state && std::string(lilv_state_get_label(state)) == label && !found)
            found = state;
        else if (state)
            lilv_state_free(state);
    }
    lilv_nodes_free(presets);
    lilv_node_free(presetClass);
    return found;
}

}  // namespace

// Where the host runs the UI in its own process and lends it the plug-in instance (jalv,
// Ardour), the present preset's name travels both ways: a preset the editor picks names the
// plug-in's saved state, and one the host applies shows in the editor's header as it would
// had the editor picked it.
TEST_F(UiHost, PresetNamesTravelBetweenThePluginAndTheEditor) {
    lv2test::Hosted plugin(lv2test::kStereo, lv2test::World::shared().mapFeatures());
    ASSERT_TRUE(plugin.ok());
    plugin.run(0, 64);
    // Lets the UI reach the plug-in's interfaces, such as its state, through the descriptor of the
    // instance it is lent.
    LV2_Extension_Data_Feature data{lilv_instance_get_descriptor(plugin.instance())->extension_data};
    const LV2_Feature instanceAccess{LV2_INSTANCE_ACCESS_URI, plugin.instance()->lv2_handle};
    const LV2_Feature dataAccess{LV2_DATA_ACCESS_URI, &data};
    open(lv2test::kStereo, {&instanceAccess, &dataAccess});

    // The editor's next preset after "Default" names the plug-in's state.
    velmora::client::Bundle bundle = velmora::client::Bundle::open(std::string(VELMORA_BUNDLE_DIR));
    // The expected names are read from the unit itself, in its own order, so the test follows that
    // list.
    const std::vector<std::string> names = velmora::client::HostUnit(bundle).presetNames();
    ASSERT_EQ(savedPresetName(plugin), names.at(0));
    click(layout::kNext);
    EXPECT_TRUE(until([&] { return savedPresetName(plugin) == names.at(1); })) << savedPresetName(plugin);

    // The host applies "Mid Crush" as lilv-based hosts do; the header shows what velmora
    // snapshot draws for that preset at the same scale.
    LilvState* midCrush = presetState("Mid Crush");
    ASSERT_NE(midCrush, nullptr);
    // Without a set-value function lilv restores only the state's properties and leaves the port
    // values alone. The name therefore has to reach the editor through the plug-in.
    lilv_state_restore(midCrush, plugin.instance(), nullptr, nullptr, 0, nullptr);
    lilv_state_free(midCrush);
    lv2test::TempDir dir;
    const std::string png = (dir.path() / "expected.png").string();
    // The same scale, backing 1 and the same configuration folder give a picture whose pixels line
    // up with the editor's.
    const auto shot = lv2test::run({VELMORA_EXECUTABLE, "snapshot", png, "--preset", "Mid Crush", "--scale",
                                    std::to_string(scale), "--backing", "1"},
                                   {"XDG_CONFIG_HOME=" + config.path().string()});
    ASSERT_EQ(shot.exitCode, 0) << shot.err;
    cairo_surface_t* expected = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(expected), CAIRO_STATUS_SUCCESS);
    const layout::CGRect box = layout::kPreset;
    // A pixel differs when a colour channel is off by more than 8, and fewer than one in a hundred
    // may differ. In a box of 100 × 20 pixels that means at most 19.
    auto matchesSnapshot = [&] {
        const std::vector<unsigned long> shown = pixels(box);
        const int stride = cairo_image_surface_get_stride(expected);
        const unsigned char* bytes = cairo_image_surface_get_data(expected);
        const int x0 = static_cast<int>(box.x * scale), y0 = static_cast<int>(box.y * scale);
        const int w = static_cast<int>(box.width * scale), h = static_cast<int>(box.height * scale);
        // Also covers an image that could not be read, before anything is indexed.
        if (shown.size() != static_cast<size_t>(w) * h) return false;
        int differing = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Rows are found by the stride, which may be wider than the picture. Each pixel is
                // a native 32-bit word with blue lowest; the top byte is left out of the
                // comparison.
                const uint32_t want = *reinterpret_cast<const uint32_t*>(bytes + (y0 + y) * stride + 4 * (x0 + x));
                const unsigned long got = shown[static_cast<size_t>(y) * w + x];
                for (int shift : {0, 8, 16})
                    if (std::abs(static_cast<int>((want >> shift) & 0xff) - static_cast<int>((got >> shift) & 0xff)) >
                        8) {
                        ++differing;
                        break;
                    }
            }
        return differing < w * h / 100;
    };
    EXPECT_TRUE(until(matchesSnapshot));
    cairo_surface_destroy(expected);
    EXPECT_EQ(savedPresetName(plugin), "Mid Crush");
}
