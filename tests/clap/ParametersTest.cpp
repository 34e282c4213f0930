// What a CLAP host lists: the descriptor, the ports configurations, every parameter with its ID,
// module, range, default and flags, and text both ways as the panel shows values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "clap/ParameterIds.h"
#include "tests/clap/Host.h"

namespace clap_tests {
namespace {

// One row of the expected list, with fields that mirror what get_info reports. Bounds and defaults
// are whole numbers, which a double holds exactly, so the test can compare them without a
// tolerance.
struct Expected {
    clap_id id;
    const char* name;
    const char* module;
    double min, max, def;
    clap_param_info_flags flags;
};

constexpr clap_param_info_flags kAuto = CLAP_PARAM_IS_AUTOMATABLE;
// CLAP requires an enum parameter to be stepped as well, so the two flags go together here.
constexpr clap_param_info_flags kList = CLAP_PARAM_IS_AUTOMATABLE | CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_ENUM;

// Row order matters: row i is compared with what get_info returns for index i, so a parameter
// added or moved in the plug-in needs the same change here. In the first twelve rows the ID equals
// the index; the last two take theirs from ParameterIds.h. The program row is the one settable
// parameter without the automatable flag.
const Expected kParameters[] = {
    {0, "POWER", "Main", 0, 1, 1, kList},
    {1, "MODE", "Main", 0, 1, 0, kList},
    {2, "DRY", "Main", 0, 10, 10, kAuto},
    {3, "WET", "Main", 0, 10, 5, kAuto},
    {4, "CARTRIDGE", "HIGH", 0, 1, 0, kList},
    {5, "COMP", "Main", 0, 10, 4, kAuto},
    {6, "LEVEL", "Main", -15, 15, 0, kAuto},
    {7, "LOW FREQ", "HIGH", 0, 3, 1, kList},
    {8, "MID FREQ", "HIGH", 0, 3, 1, kList},
    {9, "HIGH FREQ", "HIGH", 0, 3, 1, kList},
    {10, "LEVEL IN", "Main", -12, 12, 0, kAuto},
    {11, "METER", "Main", -20, 6, 0, CLAP_PARAM_IS_READONLY},
    {velmora::clap::kBypassId, "Bypass", "", 0, 1, 0,
     CLAP_PARAM_IS_AUTOMATABLE | CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_BYPASS},
    {velmora::clap::kProgramId, "Factory Preset", "Presets", 0, 10, 0, CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_ENUM},
};

TEST(ClapParameters, ListsEveryParameterAsTheUnitDescribesIt) {
    Instance instance;
    const clap_plugin_params_t* params = instance.params();
    ASSERT_NE(params, nullptr);
    // Stops the test on a different count, since the loop below pairs rows and indices one to one.
    ASSERT_EQ(params->count(instance.plugin()), std::size(kParameters));
    for (uint32_t i = 0; i < std::size(kParameters); ++i) {
        const Expected& e = kParameters[i];
        SCOPED_TRACE(e.name);
        // Zeroed for each row, so a field the plug-in leaves unwritten cannot pass with the
        // previous row's value.
        clap_param_info_t info{};
        ASSERT_TRUE(params->get_info(instance.plugin(), i, &info));
        EXPECT_EQ(info.id, e.id);
        EXPECT_STREQ(info.name, e.name);
        EXPECT_STREQ(info.module, e.module);
        EXPECT_EQ(info.min_value, e.min);
        EXPECT_EQ(info.max_value, e.max);
        EXPECT_EQ(info.default_value, e.def);
        EXPECT_EQ(info.flags, e.flags);
        // The meter is an output and the program's current value is left out too; for these two
        // only the listed default is checked, not what get_value returns.
        if (e.id != velmora::clap::kProgramId && !(e.flags & CLAP_PARAM_IS_READONLY)) {
            EXPECT_EQ(instance.value(e.id), e.def) << "a fresh instance holds the defaults";
        }
    }
    // The first index past the end and an ID that is not listed must both be refused, not answered
    // with some other parameter's data.
    clap_param_info_t none{};
    EXPECT_FALSE(params->get_info(instance.plugin(), std::size(kParameters), &none));
    double v = 0;
    EXPECT_FALSE(params->get_value(instance.plugin(), 999, &v));
}

// Text as the panel shows it, both ways.
TEST(ClapParameters, TextBothWaysAsThePanelShowsIt) {
    Instance instance;
    // Each row is checked in both directions: the value gives the text, and that text parses back
    // to exactly the same value. This needs values that the text shows in full, such as 7.25 as
    // "7.25"; one with more decimals than are printed would come back rounded and fail the
    // comparison.
    const struct {
        const char* name;
        double value;
        const char* text;
    } shown[] = {
        {"MODE", 1, "MID"},         {"CARTRIDGE", 1, "STRESSOR"},       {"HIGH FREQ", 2, "11 kHz"},
        {"LEVEL", -3.5, "-3.5 dB"}, {"LEVEL IN", 6, "6.0 dB"},          {"COMP", 7.25, "7.25"},
        {"Bypass", 1, "On"},        {"Factory Preset", 8, "Mid Crush"}, {"POWER", 0, "Off"},
    };
    const clap_plugin_params_t* params = instance.params();
    for (const auto& s : shown) {
        SCOPED_TRACE(s.name);
        const clap_id id = instance.parameterId(s.name);
        char text[CLAP_NAME_SIZE]{};
        // Stops here on failure, because the text written by this call is the input of the parsing
        // step below.
        ASSERT_TRUE(params->value_to_text(instance.plugin(), id, s.value, text, sizeof text));
        EXPECT_STREQ(text, s.text);
        EXPECT_EQ(instance.valueOf(id, text), s.value);
    }
    // Text a user may type that differs from the displayed form. The unit may be left out, "40 dB"
    // is beyond LEVEL's range and comes back as its maximum, 15, and a bare "3" for HIGH FREQ is
    // taken as the step number, not as a frequency.
    const struct {
        const char* name;
        const char* text;
        double value;
    } typed[] = {{"LEVEL", "-3.5", -3.5}, {"LEVEL", "40 dB", 15}, {"HIGH FREQ", "3", 3}, {"COMP", "2.5", 2.5}};
    for (const auto& t : typed) EXPECT_EQ(instance.valueOf(instance.parameterId(t.name), t.text), t.value) << t.text;
    // Text that must be refused: a wrong unit, names that are not in the list, an empty string and
    // "nan", which no range comparison would catch because NaN compares false with both bounds.
    // The meter refuses "0" although 0 lies within its range of -20 to 6. text_to_value is called
    // directly because its return value is what counts here.
    for (const auto& [name, text] :
         {std::pair{"LEVEL", "-3 Hz"}, std::pair{"MODE", "LOW"}, std::pair{"COMP", ""}, std::pair{"Bypass", "maybe"},
          std::pair{"Factory Preset", "Nope"}, std::pair{"METER", "0"}, std::pair{"LEVEL", "nan"}}) {
        double v = 0;
        EXPECT_FALSE(params->text_to_value(instance.plugin(), instance.parameterId(name), text, &v)) << name << text;
    }
}

// The steps depend on their order: configurations are selected while the plug-in is inactive, then
// it is started for the refusal while active and for the tail and latency, which are read at a
// known sample rate.
TEST(ClapParameters, DescriptorPortsTailAndLatency) {
    Instance instance;
    const clap_plugin_descriptor_t* d = instance.plugin()->desc;
    EXPECT_STREQ(d->id, "com.zambro.velmora");
    EXPECT_STREQ(d->name, "Velmora");
    EXPECT_STREQ(d->vendor, "Zambro");
    EXPECT_STREQ(d->features[0], CLAP_PLUGIN_FEATURE_AUDIO_EFFECT);

    auto* config = instance.extension<clap_plugin_audio_ports_config_t>(CLAP_EXT_AUDIO_PORTS_CONFIG);
    auto* ports = instance.extension<clap_plugin_audio_ports_t>(CLAP_EXT_AUDIO_PORTS);
    ASSERT_TRUE(config && ports);
    ASSERT_EQ(config->count(instance.plugin()), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        clap_audio_ports_config_t c{};
        ASSERT_TRUE(config->get(instance.plugin(), i, &c));
        // The ports describe the configuration selected last, so it has to be selected before they
        // are queried.
        ASSERT_TRUE(config->select(instance.plugin(), c.id));
        for (bool input : {true, false}) {
            clap_audio_port_info_t info{};
            ASSERT_EQ(ports->count(instance.plugin(), input), 1u);
            ASSERT_TRUE(ports->get(instance.plugin(), 0, input, &info));
            // Input and output are both held to the configuration's input channel count, so a
            // configuration with different widths on the two sides would fail.
            EXPECT_EQ(info.channel_count, c.main_input_channel_count);
            EXPECT_STREQ(info.port_type, info.channel_count == 1 ? CLAP_PORT_MONO : CLAP_PORT_STEREO);
            EXPECT_TRUE(info.flags & CLAP_AUDIO_PORT_IS_MAIN);
        }
    }
    // 7 is the ID of neither configuration.
    EXPECT_FALSE(config->select(instance.plugin(), 7));
    // Started in stereo, so selecting mono below would be a real change of layout and not a repeat
    // of the current one.
    ASSERT_TRUE(instance.start(2, 48000, 512));
    EXPECT_FALSE(config->select(instance.plugin(), velmora::clap::kMonoConfig)) << "not while active";

    auto* tail = instance.extension<clap_plugin_tail_t>(CLAP_EXT_TAIL);
    auto* latency = instance.extension<clap_plugin_latency_t>(CLAP_EXT_LATENCY);
    auto* renderMode = instance.extension<clap_plugin_render_t>(CLAP_EXT_RENDER);
    ASSERT_TRUE(tail && latency && renderMode);
    EXPECT_EQ(tail->get(instance.plugin()), 9600u);  // 0.2 s at 48 kHz
    EXPECT_EQ(latency->get(instance.plugin()), 0u);
    EXPECT_TRUE(renderMode->set(instance.plugin(), CLAP_RENDER_OFFLINE));
    EXPECT_TRUE(renderMode->set(instance.plugin(), CLAP_RENDER_REALTIME));
}

// A program chosen by an event sets the unit's parameters, and the host learns their new values.
TEST(ClapParameters, AProgramEventSendsTheNewValuesBack) {
    // This instance is never started, so the event has to take effect through flush alone, with no
    // process call.
    Instance instance;
    InputEvents events;
    events.value(0, velmora::clap::kProgramId, 10);  // Total Squash
    OutputEvents back;
    instance.flush(events, &back);
    EXPECT_EQ(instance.value(velmora::clap::kProgramId), 10);
    // IDs 0 to 11 are twelve parameters, and without the meter 11 remain. The exact count leaves
    // no room for an echo of the program event itself or for a value sent twice.
    EXPECT_EQ(back.events.size(), 11u) << "every parameter but the meter";
    // The type check also rules out gesture events, and each value sent must be the one the
    // plug-in now reports for that ID.
    for (const OutputEvents::Event& e : back.events) {
        EXPECT_EQ(e.type, CLAP_EVENT_PARAM_VALUE);
        EXPECT_EQ(instance.value(e.id), e.value);
    }
}

}  // namespace
}  // namespace clap_tests
