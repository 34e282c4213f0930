// The plug-in in a lilv host in this process: instantiation without features, ports reaching
// the unit, block splitting, units, presets and saved state.
#include <gtest/gtest.h>
#include <lv2/atom/atom.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>
#include <lv2/units/units.h>

#include <cmath>
#include <cstring>
#include <map>

#include "client/Bundle.h"
#include "client/HostUnit.h"
#include "tests/lv2/LilvWorld.h"
#include "tests/lv2/StateBag.h"
#include "tests/lv2/Tools.h"

using lv2test::Hosted;
using lv2test::World;

namespace {

using lv2test::blobOf;
using lv2test::entries;
using lv2test::id;
using lv2test::kName;
using lv2test::kParameters;
using lv2test::StateBag;
using lv2test::stateOf;

// The mono and the stereo plug-in.
const char* const kUris[] = {lv2test::kMono, lv2test::kStereo};

}  // namespace

// Null features stand for the barest host: no URID map and no options. The plug-in still has to
// load, render sound and write its meter.
TEST(LilvHost, InstantiatesAndRunsWithoutAnyFeature) {
    for (const char* uri : kUris) {
        SCOPED_TRACE(uri);
        Hosted h(uri, nullptr);
        ASSERT_TRUE(h.ok());
        // A value outside the range checked below, so that a port the plug-in never writes cannot
        // pass for a meter reading.
        h.control("meter") = -99.0f;
        // More than one unit block: the run is split into 4096 and 704 frames.
        h.run(0, 4800);
        double energy = 0;
        for (unsigned c = 0; c < h.channels(); ++c)
            for (uint32_t i = 0; i < 4800; ++i) {
                // Stops at the first infinite or NaN sample, which would make the energy sum
                // meaningless.
                ASSERT_TRUE(std::isfinite(h.output(c)[i]));
                energy += h.output(c)[i] * h.output(c)[i];
            }
        // Rules out a plug-in that runs but gives out silence.
        EXPECT_GT(energy, 1.0);
        EXPECT_NE(h.control("meter"), -99.0f);  // the unit's METER reached its output port
        EXPECT_GE(h.control("meter"), -20.0f);
        EXPECT_LE(h.control("meter"), 6.0f);
    }
}

TEST(LilvHost, PowerPortReachesTheUnitBeforeTheNextRun) {
    Hosted h(lv2test::kStereo, nullptr);
    ASSERT_TRUE(h.ok());
    // Set before the first run, so the output has to equal the input from frame 0 on. A port value
    // that took effect one run late would show in this block.
    h.control("power") = 0.0f;
    h.run(0, 2048);
    for (unsigned c = 0; c < 2; ++c)
        for (uint32_t i = 0; i < 2048; ++i) ASSERT_EQ(h.output(c)[i], h.input(c)[i]) << i;
    h.control("power") = 1.0f;
    h.run(2048, 4096);
    // Leaves out the first 2048 frames after POWER comes on and looks at frames 4096 to 6143. More
    // than 1000 of these 2048 have to differ; not all of them, as a processed sample may happen to
    // equal its input.
    size_t changed = 0;
    for (uint32_t i = 2048 + 2048; i < 2048 + 4096; ++i) changed += h.output(0)[i] != h.input(0)[i];
    EXPECT_GT(changed, 1000u);
}

// Without options the unit renders at most 4096 frames per call; longer runs are split.
TEST(LilvHost, LongRunsSplitIntoUnitBlocksWithTheRightInput) {
    // Three instances get the same 10000 frames: in one long run, in runs cut by hand where the
    // plug-in has to cut, and in one run with shared buffers. Each starts fresh, so their outputs
    // have to agree bit for bit.
    Hosted whole(lv2test::kStereo, nullptr), parts(lv2test::kStereo, nullptr), inPlace(lv2test::kStereo, nullptr);
    ASSERT_TRUE(whole.ok() && parts.ok() && inPlace.ok());
    whole.run(0, 10000);
    parts.run(0, 4096);
    parts.run(4096, 4096);
    // The rest after two full blocks: 10000 - 8192 = 1808.
    parts.run(8192, 1808);
    // Output now overwrites input, which is why the result is read from input(c) below. A split
    // that took a later block's input from the wrong offset, or after writing over it, would show
    // as a difference.
    inPlace.connectInPlace();
    inPlace.run(0, 10000);
    for (unsigned c = 0; c < 2; ++c)
        for (uint32_t i = 0; i < 10000; ++i) {
            ASSERT_EQ(whole.output(c)[i], parts.output(c)[i]) << c << " " << i;
            ASSERT_EQ(whole.output(c)[i], inPlace.input(c)[i]) << c << " " << i;
        }
}

TEST(LilvHost, DecibelParametersCarryTheDecibelUnit) {
    LilvWorld* w = World::shared().world();
    const LilvPlugin* p = World::shared().plugin(lv2test::kStereo);
    ASSERT_NE(p, nullptr);
    LilvNode* unitKey = lilv_new_uri(w, LV2_UNITS__unit);
    // The false entries matter as much as the true ones: a decibel unit put on every port would
    // fail on them.
    const std::map<std::string, bool> decibels = {{"level", true},     {"level_in", true}, {"meter", true},
                                                  {"dry", false},      {"comp", false},    {"low_freq", false},
                                                  {"cartridge", false}};
    for (const auto& [symbol, db] : decibels) {
        LilvNode* sym = lilv_new_string(w, symbol.c_str());
        const LilvPort* port = lilv_plugin_get_port_by_symbol(p, sym);
        ASSERT_NE(port, nullptr) << symbol;
        LilvNodes* units = lilv_port_get_value(p, port, unitKey);
        // A port without any unit gives false here, as does one with two units.
        const bool isDb = units && lilv_nodes_size(units) == 1 &&
                          std::string(lilv_node_as_uri(lilv_nodes_get_first(units))) == LV2_UNITS__db;
        EXPECT_EQ(isDb, db) << symbol;
        lilv_nodes_free(units);
        lilv_node_free(sym);
    }
    lilv_node_free(unitKey);
}

// Each LV2 preset, loaded and applied by lilv, sets the ports to what choosing the same
// factory preset on the unit sets its parameters to.
TEST(LilvHost, PresetsCarryTheFactoryPresetValues) {
    LilvWorld* w = World::shared().world();
    const LilvPlugin* p = World::shared().plugin(lv2test::kStereo);
    // The expected values come from a second route: the bundle opened directly through the client
    // classes, with no LV2 in between, and the factory presets chosen on that unit.
    velmora::client::Bundle bundle = velmora::client::Bundle::open(std::string(VELMORA_BUNDLE_DIR));
    velmora::client::HostUnit unit(bundle);
    const std::vector<std::string> names = unit.presetNames();
    const auto params = unit.parameters();

    LilvNode* presetClass = lilv_new_uri(w, LV2_PRESETS__Preset);
    LilvNodes* presets = lilv_plugin_get_related(p, presetClass);
    // Equal counts here, a known name for each label, and as many different labels as names at the
    // end together prove that each factory preset has exactly one LV2 preset.
    ASSERT_EQ(lilv_nodes_size(presets), names.size());
    std::set<std::string> seen;
    LILV_FOREACH(nodes, it, presets) {
        const LilvNode* preset = lilv_nodes_get(presets, it);
        // lilv_plugin_get_related only finds the presets' nodes; their labels and port values have
        // to be loaded before a state can be made from them.
        lilv_world_load_resource(w, preset);
        LilvState* state = lilv_state_new_from_world(w, World::shared().urids().map(), preset);
        ASSERT_NE(state, nullptr);
        const std::string label = lilv_state_get_label(state);
        const auto at = std::find(names.begin(), names.end(), label);
        ASSERT_NE(at, names.end()) << label;
        seen.insert(label);
        // The position in presetNames serves as the preset's number, so the unit has to list its
        // names in the order in which it numbers them.
        unit.choosePreset(static_cast<SInt32>(at - names.begin()));

        std::map<std::string, float> ports;
        // With a null instance lilv restores no plug-in state and only hands the port values to
        // the callback, which is all that is compared here.
        lilv_state_restore(
            state, nullptr,
            [](const char* symbol, void* data, const void* value, uint32_t size, uint32_t) {
                if (size == sizeof(float))
                    (*static_cast<std::map<std::string, float>*>(data))[symbol] = *static_cast<const float*>(value);
            },
            &ports, 0, nullptr);
        EXPECT_EQ(ports.size(), 11u) << label;
        for (const velmora::client::ParameterDescription& d : params) {
            // The meter is an output of the unit, so a preset has no value for it.
            if (d.info.flags & kAudioUnitParameterFlag_MeterReadOnly) continue;
            std::string symbol;
            // Turns a parameter's name into its port symbol: "LOW FREQ" becomes "low_freq". A
            // parameter whose symbol follows another pattern would not find its port value.
            for (char c : d.name) symbol += c == ' ' ? '_' : static_cast<char>(std::tolower(c));
            EXPECT_EQ(ports[symbol], unit.parameter(d.id)) << label << " " << symbol;
        }
        lilv_state_free(state);
    }
    EXPECT_EQ(seen.size(), names.size());
    lilv_nodes_free(presets);
    lilv_node_free(presetClass);
}

TEST(LilvHost, SavedStateIsTheUnitsParameterBlobAndName) {
    Hosted h(lv2test::kStereo, World::shared().mapFeatures());
    ASSERT_TRUE(h.ok());
    h.control("dry") = 2.5f;
    h.control("low_freq") = 3.0f;
    // Port values reach the unit only when it runs, so a short run has to come before the save; 64
    // frames are enough.
    h.run(0, 64);
    StateBag bag;
    ASSERT_EQ(stateOf(h)->save(h.instance()->lv2_handle, &StateBag::store, &bag, 0, nullptr), LV2_STATE_SUCCESS);
    const auto& blob = bag.values.at(id(kParameters));
    EXPECT_EQ(blob.type, id(LV2_ATOM__Chunk));
    // Only these two flags have to be set; others may come with them.
    EXPECT_EQ(blob.flags & (LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE), LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
    // Asserted before the bytes are taken apart, so that a short blob ends the test here.
    ASSERT_EQ(blob.bytes.size(), 92u);
    EXPECT_EQ(blob.bytes.substr(0, 4), "ZAMp");
    const auto values = entries(blob.bytes);
    ASSERT_EQ(values.size(), 11u);
    // Parameters 2 and 7 follow the ports set above, dry and low_freq; parameter 3 was not touched
    // and keeps 5.
    EXPECT_EQ(values.at(2), 2.5f);
    EXPECT_EQ(values.at(7), 3.0f);
    EXPECT_EQ(values.at(3), 5.0f);
    const auto& name = bag.values.at(id(kName));
    EXPECT_EQ(name.type, id(LV2_ATOM__String));
    // Seven characters and the terminating null.
    EXPECT_EQ(name.bytes, std::string("Default", 8));
}

// Restore goes into the unit: a fresh instance saves back what it was given, name included
// byte for byte (control characters too), before any run could copy its ports over.
TEST(LilvHost, RestoredStateComesBackFromTheUnit) {
    // The lone tab and the lone space would come back empty if the name were trimmed anywhere on
    // its way, and the line break would change if line ends were converted.
    for (const std::string name : {"Mine", "Line\r\nBreak", "\t", " ", "Bell\x07\x1b[0m"}) {
        SCOPED_TRACE(name);
        Hosted h(lv2test::kMono, World::shared().mapFeatures());
        ASSERT_TRUE(h.ok());
        StateBag given;
        // Three parameters only, to show that a partial blob is accepted. The value 99 lies above
        // the range of parameter 6 and comes back as 15.
        given.values[id(kParameters)] = {blobOf({{2, 3.0f}, {5, 9.5f}, {6, 99.0f}}), id(LV2_ATOM__Chunk), 0};
        // The terminating null is part of the stored value, so it is added here and expected again
        // in what is saved.
        given.values[id(kName)] = {name + '\0', id(LV2_ATOM__String), 0};
        ASSERT_EQ(stateOf(h)->restore(h.instance()->lv2_handle, &StateBag::retrieve, &given, 0, nullptr),
                  LV2_STATE_SUCCESS);
        StateBag back;
        ASSERT_EQ(stateOf(h)->save(h.instance()->lv2_handle, &StateBag::store, &back, 0, nullptr), LV2_STATE_SUCCESS);
        const auto values = entries(back.values.at(id(kParameters)).bytes);
        EXPECT_EQ(values.at(2), 3.0f);
        EXPECT_EQ(values.at(5), 9.5f);
        EXPECT_EQ(values.at(6), 15.0f);  // clamped by the unit
        EXPECT_EQ(values.at(3), 5.0f);   // not in the blob: unchanged
        EXPECT_EQ(back.values.at(id(kName)).bytes, name + '\0');
    }
}

// lilv's own state code: a state taken from one instance, written as Turtle, read back and
// restored into another; a name with control characters arrives as it left.
TEST(LilvHost, StateSurvivesLilvsTurtleRoundTrip) {
    World& world = World::shared();
    Hosted a(lv2test::kStereo, world.mapFeatures()), b(lv2test::kStereo, world.mapFeatures());
    ASSERT_TRUE(a.ok() && b.ok());
    const std::string name = "Line\r\nBreak\t\x07\x1b";
    StateBag named;
    // The bag holds a name and no parameters, and restore still has to succeed; the parameters
    // then come from the ports in the run below.
    named.values[id(kName)] = {name + '\0', id(LV2_ATOM__String), 0};
    ASSERT_EQ(stateOf(a)->restore(a.instance()->lv2_handle, &StateBag::retrieve, &named, 0, nullptr),
              LV2_STATE_SUCCESS);
    a.control("wet") = 8.25f;
    a.control("mode") = 1.0f;
    a.run(0, 64);
    // The return type is written out because the lambld would otherwise return float*, and only a
    // lambda returning const void* converts to the function pointer that lilv takes.
    auto portValue = [](const char* symbol, void* data, uint32_t* size, uint32_t* type) -> const void* {
        auto* self = static_cast<Hosted*>(data);
        *size = sizeof(float);
        *type = World::shared().urids().id(LV2_ATOM__Float);
        return &self->control(symbol);
    };
    // Gathers both halves of a state: the port values through portValue, and the parameters and
    // name through the plug-in's own save.
    LilvState* saved = lilv_state_new_from_instance(a.plugin(), a.instance(), world.urids().map(), nullptr, nullptr,
                                                    nullptr, nullptr, portValue, &a, 0, nullptr);
    ASSERT_NE(saved, nullptr);
    char* text = lilv_state_to_string(world.world(), world.urids().map(), world.urids().unmap(), saved,
                                      "urn:velmora:test", nullptr);
    ASSERT_NE(text, nullptr);
    // Makes sure that the unit's own data went into the text; port values alone could carry the
    // wet value across.
    EXPECT_NE(std::string(text).find("parameterData"), std::string::npos);
    LilvState* loaded = lilv_state_new_from_string(world.world(), world.urids().map(), text);
    ASSERT_NE(loaded, nullptr);
    lilv_state_restore(
        loaded, b.instance(),
        [](const char* symbol, void* data, const void* value, uint32_t, uint32_t) {
            // Moves b's ports along with its state, so that the two agree when b next runs.
            static_cast<Hosted*>(data)->control(symbol) = *static_cast<const float*>(value);
        },
        &b, 0, nullptr);
    EXPECT_EQ(b.control("wet"), 8.25f);
    StateBag fromA, fromB;
    stateOf(a)->save(a.instance()->lv2_handle, &StateBag::store, &fromA, 0, nullptr);
    stateOf(b)->save(b.instance()->lv2_handle, &StateBag::store, &fromB, 0, nullptr);
    // b has not run since it was restored, so equal bytes here come from the state and not from
    // its ports.
    EXPECT_EQ(fromA.values.at(id(kParameters)).bytes, fromB.values.at(id(kParameters)).bytes);
    EXPECT_EQ(fromB.values.at(id(kName)).bytes, name + '\0');
    // The text and both states belong to the caller, and each has its own function to free it.
    lilv_free(text);
    lilv_state_free(loaded);
    lilv_state_free(saved);
}

TEST(LilvHost, WithoutUridMapStateReportsTheMissingFeature) {
    // No URID map at instantiation, and none in the save and restore calls below, so the plug-in
    // has no way to turn its state's keys into numbers.
    Hosted h(lv2test::kStereo, nullptr);
    ASSERT_TRUE(h.ok());
    StateBag bag;
    EXPECT_EQ(stateOf(h)->save(h.instance()->lv2_handle, &StateBag::store, &bag, 0, nullptr), LV2_STATE_ERR_NO_FEATURE);
    // The failed save must not leave a partial state behind in the host's store.
    EXPECT_TRUE(bag.values.empty());
    EXPECT_EQ(stateOf(h)->restore(h.instance()->lv2_handle, &StateBag::retrieve, &bag, 0, nullptr),
              LV2_STATE_ERR_NO_FEATURE);
    h.run(0, 512);  // and the instance keeps working
}
