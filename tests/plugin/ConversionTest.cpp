/*
 * Checks the plug-in class and its tables directly, with no host or bundle in between. The
 * conversion tests write raw parameter values and look at the snapshot the engine would receive.
 * The table tests hold presets, parameters and display names to each other, and the last test
 * follows a reset through the meter and the engine's own state.
 */
#include <gtest/gtest.h>

#include "plugin/Velmora.h"
#include "product/Parameters.h"
#include "plugin/VelmoraTables.h"
#include "tests/support/BundleHost.h"

using namespace velmora;

namespace {

// desc has to be declared before unit, because members are initialised in order and unit is built
// from it.
struct Direct {
    AudioComponentDescription desc = test_support::productDescription();
    Velmora unit{nullptr, desc};
};

}  // namespace

TEST(Conversion, RoundsIndicesHalfUpAndScalesKnobs) {
    struct Case {
        const char* why;
        unsigned id;
        float value;
        bool (*check)(const Params&);
    };
    // The lambdas capture nothing, so they convert to the plain function pointers of Case. The
    // exact comparisons are sound because 1.0, -7.5 and 3.25 have exact float forms.
    const Case cases[] = {
        {"POWER 0.49 is off", kPower, 0.49f, [](const Params& p) { return !p.power; }},
        {"POWER 0.5 is on", kPower, 0.5f, [](const Params& p) { return p.power; }},
        {"LOW FREQ 2.4 is index 2", kLowFreq, 2.4f, [](const Params& p) { return p.lowFreq == 2; }},
        {"LOW FREQ 2.5 is index 3", kLowFreq, 2.5f, [](const Params& p) { return p.lowFreq == 3; }},
        {"MODE 0.6 is MID", kMode, 0.6f, [](const Params& p) { return p.mode == 1; }},
        {"CARTRIDGE 1 is STRESSOR", kCartridge, 1.0f, [](const Params& p) { return p.cartridge == 1; }},
        {"COMP 10 is 1.0", kComp, 10.0f, [](const Params& p) { return p.comp == 1.0f; }},
        {"LEVEL stays in dB", kLevel, -7.5f, [](const Params& p) { return p.levelDb == -7.5f; }},
        {"LEVEL IN stays in dB", kLevelIn, 3.25f, [](const Params& p) { return p.levelInDb == 3.25f; }},
    };
    for (const Case& c : cases) {
        // A new unit for each case keeps one case's value from showing in the next snapshot.
        Direct d;
        d.unit.values[c.id].store(c.value);
        EXPECT_TRUE(c.check(d.unit.snapshot())) << c.why;
    }
}

TEST(Conversion, DefaultsGiveTheEnginesDefaultSnapshot) {
    Direct d;
    const Params p = d.unit.snapshot();
    const Params defaults;
    EXPECT_EQ(p.power, defaults.power);
    EXPECT_EQ(p.mode, defaults.mode);
    EXPECT_EQ(p.cartridge, defaults.cartridge);
    EXPECT_EQ(p.dry, 1.0f);
    EXPECT_EQ(p.wet, 0.5f);
    // Compared within a few units in the last place, as a knob value divided by ten need not land
    // on the very float the engine's default was written with.
    EXPECT_FLOAT_EQ(p.comp, defaults.comp);
    EXPECT_EQ(p.lowFreq, 1);
    EXPECT_EQ(p.midFreq, 1);
    EXPECT_EQ(p.highFreq, 1);
}

TEST(Tables, PresetsFitTheParametersAndTheFirstIsTheDefaults) {
    const auto params = parameterTable();
    const auto presets = presetTable();
    ASSERT_EQ(params.size(), 12u);
    ASSERT_EQ(presets.size(), 11u);
    for (const auto& preset : presets) {
        // A preset has one value fewer than there are parameters. Preset values are matched to
        // parameters by position, so the twelfth parameter has none.
        ASSERT_EQ(preset.values.size(), 11u) << preset.name;
        for (size_t i = 0; i < preset.values.size(); ++i) {
            EXPECT_GE(preset.values[i], params[i].minValue) << preset.name << " " << params[i].name;
            EXPECT_LE(preset.values[i], params[i].maxValue) << preset.name << " " << params[i].name;
        }
    }
    // The first preset must equal the defaults exactly, since a newly opened unit reports that
    // preset as its present one.
    for (size_t i = 0; i < 11; ++i) EXPECT_EQ(presets[0].values[i], params[i].defaultValue) << params[i].name;
    // Indexed parameters name each index, and nothing else is indexed.
    for (const auto& p : params) {
        if (p.unit == kAudioUnitParameterUnit_Indexed)
            EXPECT_EQ(p.valueNames.size(), static_cast<size_t>(p.maxValue) + 1) << p.name;
        else
            EXPECT_TRUE(p.valueNames.empty()) << p.name;
    }
}

TEST(Tables, FrequencyNamesMatchTheEngineTables) {
    const auto params = parameterTable();
    const float* tables[] = {kLowHz, kMidHz, kHighHz};
    const unsigned ids[] = {kLowFreq, kMidFreq, kHighFreq};
    for (int t = 0; t < 3; ++t) {
        for (int i = 0; i < 4; ++i) {
            const float hz = tables[t][i];
            // The casts drop any fraction, so names are expected in whole units: 3000 would read
            // "3 kHz" and 800 would read "800 Hz".
            const std::string expected = hz >= 1000.0f ? std::to_string(static_cast<int>(hz / 1000)) + " kHz"
                                                       : std::to_string(static_cast<int>(hz)) + " Hz";
            EXPECT_EQ(params[ids[t]].valueNames[i], expected);
        }
    }
}

TEST(Lifecycle, ResetClearsTheMeterAndTheEngine) {
    Direct d;
    d.unit.prepare(48000.0, 512, 2);
    std::vector<float> l(512, 0.5f), r(512, 0.5f);
    // The same buffers serve as input and output, so the signal is processed in place.
    float* io[2] = {l.data(), r.data()};
    d.unit.process(io, io, 2, 512);
    // Without a reading above zero here, the zero after the reset would prove nothing.
    EXPECT_NE(d.unit.values[kMeter].load(), 0.0f);
    d.unit.reset();
    EXPECT_EQ(d.unit.values[kMeter].load(), 0.0f);
    // Looks into the engine as well, because a cleared meter value alone would not show that the
    // engine's running state was cleared.
    EXPECT_TRUE(d.unit.dsp.state.first);
    EXPECT_EQ(d.unit.dsp.state.inPower, 0.0);
}
