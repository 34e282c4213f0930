// Parameters in the normalised form: steps round-trip exactly, continuous values land on their
// grid, texts read and parse as the panel writes them.
#include <gtest/gtest.h>

#include <cmath>

#include "wrapper/ParameterMap.h"

namespace {

using velmora::wrapper::ParameterMap;

// Fills in a parameter description by hand, so the map can be tested without loading an audio
// unit. Names are passed for the indexed parameters only.
velmora::client::ParameterDescription describe(AudioUnitParameterID id, const char* name, float lo, float hi, float def,
                                               AudioUnitParameterUnit unit, std::vector<std::string> names = {}) {
    velmora::client::ParameterDescription d;
    d.id = id;
    d.name = name;
    d.info.minValue = lo;
    d.info.maxValue = hi;
    d.info.defaultValue = def;
    d.info.unit = unit;
    d.info.flags = kAudioUnitParameterFlag_IsReadable | kAudioUnitParameterFlag_IsWritable;
    d.valueNames = std::move(names);
    return d;
}

// The two indexed parameters have steps: HIGH FREQ runs from 0 to 3, which makes three steps and
// four values. LEVEL and WET are continuous.
const ParameterMap kMap({
    describe(0, "POWER", 0, 1, 1, kAudioUnitParameterUnit_Indexed, {"Off", "On"}),
    describe(1, "HIGH FREQ", 0, 3, 1, kAudioUnitParameterUnit_Indexed, {"7 kHz", "9 kHz", "11 kHz", "13 kHz"}),
    describe(2, "LEVEL", -15, 15, 0, kAudioUnitParameterUnit_Decibels),
    describe(3, "WET", 0, 10, 5, kAudioUnitParameterUnit_Generic),
});

TEST(ParameterMap, StepsRoundTripExactly) {
    for (const auto& p : kMap.parameters()) {
        // Continuous parameters report zero steps; the division by p.steps below relies on leaving
        // them out.
        if (p.steps == 0) continue;
        for (int k = 0; k <= p.steps; ++k) {
            const double plain = p.minValue + k;
            const double normalized = ParameterMap::toNormalized(p, plain);
            // For HIGH FREQ, k = 1 must give exactly 1/3, and 1/3 must lead back to exactly 1.
            EXPECT_EQ(normalized, static_cast<double>(k) / p.steps);
            EXPECT_EQ(ParameterMap::toPlain(p, normalized), plain);
            EXPECT_EQ(ParameterMap::parse(p, ParameterMap::text(p, plain)), plain);
        }
    }
}

TEST(ParameterMap, ContinuousValuesComeBackAsTypedFromSinglePrecision) {
    const auto& level = *kMap.find(2);
    for (double typed : {-15.0, -3.5, 0.0, 8.7, 12.25, 15.0}) {
        // A host may keep the value as a float. For 8.7 the normalised value is (8.7 + 15) / 30 =
        // 0.79, which a float can't hold exactly, so toPlain has to round back to the typed value.
        const auto single = static_cast<float>(ParameterMap::toNormalized(level, typed));
        EXPECT_EQ(ParameterMap::toPlain(level, single), typed) << typed;
    }
    // Values outside 0 to 1 end at the nearer limit.
    EXPECT_EQ(ParameterMap::toPlain(level, -1.0), -15.0);
    EXPECT_EQ(ParameterMap::toPlain(level, 2.0), 15.0);
    // NaN compares false with everything, so an ordinary range check can let it through; here it
    // must give the minimum.
    EXPECT_EQ(ParameterMap::toPlain(level, std::nan("")), -15.0);
}

TEST(ParameterMap, TextsAndUnits) {
    const auto& level = *kMap.find(2);
    EXPECT_EQ(level.units, "dB");
    EXPECT_EQ(ParameterMap::text(level, -7.5), "-7.5");
    EXPECT_EQ(ParameterMap::parse(level, "-3.5 dB"), -3.5);
    // A number beyond the range is limited to it, while the texts below are refused: no number,
    // another parameter's unit, and a word that common number parsers accept.
    EXPECT_EQ(ParameterMap::parse(level, "99"), 15.0);
    EXPECT_FALSE(ParameterMap::parse(level, "loud"));
    EXPECT_FALSE(ParameterMap::parse(level, "3 Hz"));
    EXPECT_FALSE(ParameterMap::parse(level, "nan"));
    EXPECT_EQ(ParameterMap::text(*kMap.find(3), 7.25), "7.25");
    EXPECT_EQ(kMap.find(9), nullptr);
}

}  // namespace
