// Saved state through lilv as hosts take it: at any moment between runs, restored with or
// without the port values, and LV2 presets that carry the plug-in's state and name.
#include <gtest/gtest.h>
#include <lv2/atom/atom.h>
#include <lv2/presets/presets.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "client/Bundle.h"
#include "client/HostUnit.h"
#include "tests/lv2/LilvWorld.h"
#include "tests/lv2/StateBag.h"
#include "tests/lv2/Tools.h"

using lv2test::entries;
using lv2test::Hosted;
using lv2test::id;
using lv2test::kName;
using lv2test::kParameters;
using lv2test::StateBag;
using lv2test::stateOf;
using lv2test::World;

namespace {

constexpr uint32_t kFrames = 9600;

struct Setting {
    const char* symbol;
    float value;
};
const Setting kSettings[] = {{"comp", 7.0f}, {"level", -3.0f}, {"mode", 1.0f}, {"wet", 8.5f}};

void apply(Hosted& h) {
    for (const Setting& s : kSettings) h.control(s.symbol) = s.value;
}

struct StateFree {
    void operator()(LilvState* s) const { lilv_state_free(s); }
};
using State = std::unique_ptr<LilvState, StateFree>;

const void* portValue(const char* symbol, void* data, uint32_t* size, uint32_t* type) {
    *size = sizeof(float);
    *type = World::shared().urids().id(LV2_ATOM__Float);
    return &static_cast<Hosted*>(data)->control(symbol);
}

void setPort(const char* symbol, void* data, const void* value, uint32_t size, uint32_t) {
    if (size == sizeof(float)) static_cast<Hosted*>(data)->control(symbol) = *static_cast<const float*>(value);
}

// As a host saves: the plug-in's state and the ports' values, through lilv.
State saveThroughLilv(Hosted& h) {
    World& w = World::shared();
    return State(lilv_state_new_from_instance(h.plugin(), h.instance(), w.urids().map(), nullptr, nullptr, nullptr,
                                              nullptr, &portValue, &h, 0, nullptr));
}

// What the plug-in's own save() gives now, without a run before it.
StateBag saveDirectly(Hosted& h) {
    StateBag bag;
    EXPECT_EQ(stateOf(h)->save(h.instance()->lv2_handle, &StateBag::store, &bag, 0, nullptr), LV2_STATE_SUCCESS);
    return bag;
}

std::vector<float> render(Hosted& h) {
    h.run(0, kFrames);
    std::vector<float> out;
    for (unsigned c = 0; c < h.channels(); ++c)
        out.insert(out.end(), h.output(c).begin(), h.output(c).begin() + kFrames);
    return out;
}

// A host restores the plug-in's state and then sets the ports from its own copy, or (as a host
// keeping no port values does) the plug-in's state alone.
enum class Restore { WithPortValues, PluginStateOnly };

void restore(const State& state, Hosted& into, Restore how) {
    lilv_state_restore(state.get(), into.instance(), how == Restore::WithPortValues ? &setPort : nullptr, &into, 0,
                       nullptr);
}

}  // namespace

// Controls changed and saved before the next run restore into a fresh instance that sounds as
// the controls do, the same as a state saved after running.
TEST(LilvStateTiming, AStateSavedBeforeTheNextRunHoldsTheControls) {
    World& w = World::shared();
    Hosted reference(lv2test::kStereo, w.mapFeatures());
    Hosted early(lv2test::kStereo, w.mapFeatures()), late(lv2test::kStereo, w.mapFeatures());
    ASSERT_TRUE(reference.ok() && early.ok() && late.ok());
    apply(reference);
    const std::vector<float> expected = render(reference);

    early.run(0, 64);
    apply(early);
    const State savedEarly = saveThroughLilv(early);
    late.run(0, 64);
    apply(late);
    late.run(64, 64);
    const State savedLate = saveThroughLilv(late);
    ASSERT_TRUE(savedEarly && savedLate);
    EXPECT_EQ(saveDirectly(early).values.at(id(kParameters)).bytes,
              saveDirectly(late).values.at(id(kParameters)).bytes);

    for (Restore how : {Restore::WithPortValues, Restore::PluginStateOnly})
        for (const State* state : {&savedEarly, &savedLate}) {
            SCOPED_TRACE(std::string(how == Restore::WithPortValues ? "with port values" : "plug-in state only") +
                         (state == &savedEarly ? ", saved before the run" : ", saved after the run"));
            Hosted fresh(lv2test::kStereo, w.mapFeatures());
            ASSERT_TRUE(fresh.ok());
            restore(*state, fresh, how);
            EXPECT_TRUE(render(fresh) == expected);
        }
}

// After a restore the ports the host did not update keep the restored values, and a port it
// writes afterwards reaches the unit, even before a run.
TEST(LilvStateTiming, APortWrittenAfterARestoreCountsAndTheOthersDoNot) {
    World& w = World::shared();
    Hosted source(lv2test::kMono, w.mapFeatures()), target(lv2test::kMono, w.mapFeatures());
    ASSERT_TRUE(source.ok() && target.ok());
    apply(source);
    const State saved = saveThroughLilv(source);
    ASSERT_TRUE(saved);
    target.run(0, 64);
    restore(saved, target, Restore::PluginStateOnly);
    EXPECT_EQ(target.control("comp"), 4.0f);  // the host's port still holds the default
    target.control("dry") = 2.0f;
    const auto values = entries(saveDirectly(target).values.at(id(kParameters)).bytes);
    EXPECT_EQ(values.at(2), 2.0f);  // DRY, written after the restore
    EXPECT_EQ(values.at(5), 7.0f);  // COMP, as restored
    EXPECT_EQ(values.at(1), 1.0f);  // MODE, as restored
    target.run(64, 64);
    EXPECT_EQ(entries(saveDirectly(target).values.at(id(kParameters)).bytes), values);
}

// Each LV2 preset applied as jalv, Carla and Ardour apply it (lilv_state_restore with the
// instance) names the saved state after itself, with the factory preset's values; a control
// changed afterwards keeps the name, as the unit keeps its present preset on a parameter change.
TEST(LilvStateTiming, AHostAppliedPresetNamesTheState) {
    World& w = World::shared();
    velmora::client::Bundle bundle = velmora::client::Bundle::open(std::string(VELMORA_BUNDLE_DIR));
    velmora::client::HostUnit unit(bundle);
    const std::vector<std::string> names = unit.presetNames();
    LilvNode* presetClass = lilv_new_uri(w.world(), LV2_PRESETS__Preset);
    LilvNodes* presets = lilv_plugin_get_related(w.plugin(lv2test::kStereo), presetClass);
    ASSERT_EQ(lilv_nodes_size(presets), names.size());
    LILV_FOREACH(nodes, it, presets) {
        const LilvNode* preset = lilv_nodes_get(presets, it);
        lilv_world_load_resource(w.world(), preset);
        const State state(lilv_state_new_from_world(w.world(), w.urids().map(), preset));
        ASSERT_TRUE(state);
        const std::string label = lilv_state_get_label(state.get());
        SCOPED_TRACE(label);
        const auto number = std::find(names.begin(), names.end(), label) - names.begin();
        ASSERT_LT(static_cast<size_t>(number), names.size());
        unit.choosePreset(static_cast<SInt32>(number));

        Hosted h(lv2test::kStereo, w.mapFeatures());
        ASSERT_TRUE(h.ok());
        h.run(0, 64);
        restore(state, h, Restore::WithPortValues);
        StateBag bag = saveDirectly(h);
        EXPECT_EQ(bag.values.at(id(kName)).bytes, label + '\0');
        const auto values = entries(bag.values.at(id(kParameters)).bytes);
        for (const auto& [parameter, value] : values) EXPECT_EQ(value, unit.parameter(parameter)) << parameter;

        h.control("comp") = 1.5f;
        h.run(64, 64);
        bag = saveDirectly(h);
        EXPECT_EQ(bag.values.at(id(kName)).bytes, label + '\0');
        EXPECT_EQ(entries(bag.values.at(id(kParameters)).bytes).at(5), 1.5f);
    }
    lilv_nodes_free(presets);
    lilv_node_free(presetClass);
}
