// The LV2 bundle as users move it: everything of ours the plug-in loads comes from inside its
// own folder, and there it runs, applies presets and saves and restores state. Runs on the
// build's bundle, and from bundle_alone_check.sh on an installed copy moved alone elsewhere.
// This program links no library of the project, so nothing can be found in this process first.
#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "tests/lv2/LilvWorld.h"
#include "tests/lv2/StateBag.h"
#include "tests/lv2/Tools.h"

namespace {

namespace fs = std::filesystem;
using lv2test::Hosted;
using lv2test::World;

// The files mapped into this process whose names start with `name`.
std::vector<fs::path> mapped(const std::string& name) {
    std::ifstream maps("/proc/self/maps");
    // A library is mapped in several segments, each with a line of its own; the set folds them
    // into one path.
    std::set<fs::path> files;
    for (std::string line; std::getline(maps, line);) {
        const size_t slash = line.find('/');
        // Anonymous mappings and entries such as [heap] have no path and are passed over.
        if (slash == std::string::npos) continue;
        const fs::path file = line.substr(slash);
        // Only the start of the file name has to match, so a name with a version after ".so" is
        // found too.
        if (file.filename().string().rfind(name, 0) == 0) files.insert(file);
    }
    return {files.begin(), files.end()};
}

// Compares whole path components after resolving symbolic links, so "/a/bundle2" does not count as
// inside "/a/bundle", which a comparison of plain strings would accept. The folder has to exist,
// or fs::canonical throws.
bool inside(const fs::path& file, const fs::path& folder) {
    const fs::path f = fs::weakly_canonical(file), d = fs::canonical(folder);
    return std::mismatch(d.begin(), d.end(), f.begin(), f.end()).first == d.end();
}

// Called by lilv for each port value in a state it restores. The value is read as a float without
// a look at its size or type, so it suits only states whose port values are floats.
void setPort(const char* symbol, void* hosted, const void* value, uint32_t, uint32_t) {
    static_cast<Hosted*>(hosted)->control(symbol) = *static_cast<const float*>(value);
}

// Called by lilv for each control port while it takes a state. It returns the address of the
// host's own port value, so the Hosted has to outlive the call, and the type comes from the same
// URID map that lilv is given.
const void* portValue(const char* symbol, void* hosted, uint32_t* size, uint32_t* type) {
    *size = sizeof(float);
    *type = World::shared().urids().id(LV2_ATOM__Float);
    return &static_cast<Hosted*>(hosted)->control(symbol);
}

// Asks the plug-in's own state interface, without lilv in between. No features are passed to save,
// so the URID map has to come from the features given at instantiation.
lv2test::StateBag saved(Hosted& h) {
    lv2test::StateBag bag;
    lv2test::stateOf(h)->save(h.instance()->lv2_handle, &lv2test::StateBag::store, &bag, 0, nullptr);
    return bag;
}

}  // namespace

TEST(BundleAlone, TheModulesTheComponentAndThePlatformLibraryLoadFromInsideIt) {
    Hosted h(lv2test::kStereo, World::shared().mapFeatures());
    ASSERT_TRUE(h.ok());
    // Run before looking, so that libraries loaded as late as the first block are counted too.
    h.run(0, 512);
    for (const char* name : {"velmora_lv2.so", "Velmora.so", "libzamplatform.so"}) {
        SCOPED_TRACE(name);
        const std::vector<fs::path> files = mapped(name);
        // Two paths here would mean that a second copy was loaded from another place.
        ASSERT_EQ(files.size(), 1u);
        EXPECT_TRUE(inside(files[0], lv2test::bundleUnderTest())) << files[0];
    }
}

TEST(BundleAlone, StateSurvivesLilvsTurtleRoundTrip) {
    World& world = World::shared();
    Hosted a(lv2test::kStereo, world.mapFeatures()), b(lv2test::kStereo, world.mapFeatures());
    ASSERT_TRUE(a.ok() && b.ok());
    a.control("comp") = 6.5f;
    a.control("cartridge") = 1.0f;
    // The run carries the port values into the unit, so that the state taken next holds them.
    a.run(0, 4096);
    LilvState* state = lilv_state_new_from_instance(a.plugin(), a.instance(), world.urids().map(), nullptr, nullptr,
                                                    nullptr, nullptr, portValue, &a, 0, nullptr);
    ASSERT_NE(state, nullptr);
    char* text = lilv_state_to_string(world.world(), world.urids().map(), world.urids().unmap(), state,
                                      "urn:velmora:moved", nullptr);
    LilvState* loaded = lilv_state_new_from_string(world.world(), world.urids().map(), text);
    ASSERT_NE(loaded, nullptr);
    // Sets both the unit's state and, through setPort, b's ports. With the ports left at their old
    // values, b's next run would copy those over the restored state.
    lilv_state_restore(loaded, b.instance(), setPort, &b, 0, nullptr);
    EXPECT_EQ(b.control("comp"), 6.5f);
    // b has not run yet, so its blob shows what restore put into the unit and not what its ports
    // brought.
    EXPECT_EQ(saved(a).values.at(lv2test::id(lv2test::kParameters)).bytes,
              saved(b).values.at(lv2test::id(lv2test::kParameters)).bytes);
    // Both now render alike: the restored unit is the saved one.
    b.run(0, 4096);
    // b has just caught up on the block a ran before its state was taken, so both have the same
    // number of frames behind them when the second block is compared.
    a.run(4096, 4096);
    b.run(4096, 4096);
    for (unsigned c = 0; c < 2; ++c)
        EXPECT_TRUE(std::equal(a.output(c).begin() + 4096, a.output(c).begin() + 8192, b.output(c).begin() + 4096));
    lilv_free(text);
    lilv_state_free(loaded);
    lilv_state_free(state);
}

TEST(BundleAlone, AFactoryPresetSetsThePortsAndNamesTheState) {
    World& world = World::shared();
    Hosted h(lv2test::kMono, world.mapFeatures());
    ASSERT_TRUE(h.ok());
    LilvNode* uri = lilv_new_uri(world.world(), "https://zambro.example/lv2/velmora/presets/radio_front");
    // The preset's data has to be loaded into the world first; lilv does not read it along with
    // the plug-in's own description.
    lilv_world_load_resource(world.world(), uri);
    LilvState* preset = lilv_state_new_from_world(world.world(), world.urids().map(), uri);
    ASSERT_NE(preset, nullptr);
    lilv_state_restore(preset, h.instance(), setPort, &h, 0, nullptr);
    std::map<std::string, float> values;
    // Lists the preset's port values without touching an instance, as the expectation for the
    // ports that restore has set.
    lilv_state_emit_port_values(
        preset,
        [](const char* symbol, void* to, const void* value, uint32_t, uint32_t) {
            (*static_cast<std::map<std::string, float>*>(to))[symbol] = *static_cast<const float*>(value);
        },
        &values);
    // Checked before the loop, which compares only what the preset holds and would pass over a
    // missing port.
    ASSERT_EQ(values.size(), 11u);
    for (const auto& [symbol, value] : values) EXPECT_EQ(h.control(symbol), value) << symbol;
    // The stored string includes its terminating null: 11 characters and 1 make 12.
    EXPECT_EQ(saved(h).values.at(lv2test::id(lv2test::kName)).bytes, std::string("Radio Front", 12));
    lilv_state_free(preset);
    lilv_node_free(uri);
}

// A user preset saved by the first release (Mid Glow, then COMP, LOW FREQ and WET changed).
TEST(BundleAlone, AStateSavedByTheFirstReleaseRestores) {
    World& world = World::shared();
    Hosted h(lv2test::kStereo, world.mapFeatures());
    ASSERT_TRUE(h.ok());
    LilvState* state = lilv_state_new_from_file(world.world(), world.urids().map(), nullptr,
                                                VELMORA_SAVED_DIR "/1.0.0/mid_glow_more_comp.preset.lv2/state.ttl");
    ASSERT_NE(state, nullptr);
    lilv_state_restore(state, h.instance(), setPort, &h, 0, nullptr);
    // Saved without a run in between, so the values come from the restored state and not from the
    // ports.
    const lv2test::StateBag back = saved(h);
    EXPECT_EQ(back.values.at(lv2test::id(lv2test::kName)).bytes, std::string("Mid Glow", 9));
    const auto values = lv2test::entries(back.values.at(lv2test::id(lv2test::kParameters)).bytes);
    const std::map<unsigned, float> expected{{1, 1.0f}, {3, 6.25f}, {4, 1.0f}, {5, 7.5f}, {6, 9.5f}, {7, 2.0f}};
    for (const auto& [id, value] : expected) EXPECT_EQ(values.at(id), value) << "parameter " << id;
    EXPECT_EQ(h.control("comp"), 7.5f);
    EXPECT_EQ(h.control("low_freq"), 2.0f);
    lilv_state_free(state);
}
