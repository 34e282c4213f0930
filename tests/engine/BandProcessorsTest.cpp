/*
 * Tests stages of the engine directly, most of them one sample at a time: the baseline kernel's
 * soft limiter, the flush of tiny channel values, and the HIGH and MID paths. The fixture prepares
 * a DSP at 48 kHz and makes one empty process call, so rates and smoothed values are loaded before
 * dsp.high or dsp.mid runs. Each test brings its own Channel, which carries filter, envelope and
 * gain reduction state from call to call. Tests that need a special setting write it straight into
 * dsp.state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/kernel/BaselineKernel.h"
#include "engine/DSP.h"

using namespace velmora;

TEST(SoftLimit, PassesTheKneeAndStaysBelowTheCeiling) {
    using Q = lanes::Quad<lanes::Baseline>;
    auto limitLanes = [](double a, double b, double c, double d) {
        alignas(16) double in[4] = {a, b, c, d}, out[4];
        kernel::baseline::softLimit(Q::load(in)).store(out);
        return std::vector<double>(out, out + 4);
    };
    // Puts the same value in all four lanes and reads the first.
    auto softLimit = [&](double a) { return limitLanes(a, a, a, a)[0]; };
    // The knee itself still passes unchanged, bit for bit.
    EXPECT_EQ(softLimit(0.1616), 0.1616);
    EXPECT_EQ(softLimit(0.05), 0.05);
    EXPECT_GT(softLimit(10.0), 0.54);
    // Knee plus 0.3821 puts the ceiling at 0.5437, so with the line above an input of 10 must land
    // between 0.54 and 0.5437.
    EXPECT_LT(softLimit(10.0), 0.1616 + 0.3821);
    EXPECT_GT(softLimit(0.3), softLimit(0.2));      // monotonic above the knee
    EXPECT_EQ(softLimit(-10.0), -softLimit(10.0));  // the sign is kept
    // Each lane on its own: above and below the knee, either sign.
    const std::vector<double> lanes = limitLanes(0.1, 10.0, -0.1, -10.0);
    EXPECT_EQ(lanes[0], 0.1);
    EXPECT_EQ(lanes[1], softLimit(10.0));
    EXPECT_EQ(lanes[2], -0.1);
    EXPECT_EQ(lanes[3], -softLimit(10.0));
}

TEST(ChannelFlush, ZeroesOnlyValuesBelowTheThreshold) {
    // Values of 1e-19 on either side of zero must be cleared and 1e-17 kept, so the threshold lies
    // between them and applies to the magnitude.
    Channel ch;
    ch.lowState[1] = 1e-19;
    ch.env[3] = -1e-19;
    ch.filterState[4][1] = 1e-19;
    ch.grDb = 1e-17;
    ch.shelfState = -1e-17;
    ch.flush();
    EXPECT_EQ(ch.lowState[1], 0.0);
    EXPECT_EQ(ch.env[3], 0.0);
    EXPECT_EQ(ch.filterState[4][1], 0.0);
    EXPECT_EQ(ch.grDb, 1e-17);
    EXPECT_EQ(ch.shelfState, -1e-17);
}

class BandProcessors : public ::testing::Test {
  protected:
    void SetUp() override {
        dsp.prepare(48000.0);
        // Load the default targets into the smoothed members.
        float silence[1] = {0.0f};
        const float* in[1] = {silence};
        float* out[1] = {silence};
        // Must follow prepare, which sets the sample rate. The count of 0 asks for no audio; the
        // one-sample buffer only supplies valid pointers.
        dsp.process(in, out, 1, 0, Params{});
    }
    DSP dsp;
};

TEST_F(BandProcessors, SilenceThroughHighIsExactlyZeroAndFractionsRelease) {
    Channel ch;
    ch.env[0] = 0.5;
    ch.env[2] = 0.25;
    for (int i = 0; i < 100; ++i) EXPECT_EQ(dsp.high(ch, 0.0), 0.0);
    // With no input, each call multiplies the envelope by its release factor, so 100 calls give
    // the factor to the power of 100. Envelopes 0 and 2 use different factors.
    EXPECT_DOUBLE_EQ(ch.env[0], 0.5 * std::pow(dsp.state.rates.bandRelease, 100));
    EXPECT_DOUBLE_EQ(ch.env[2], 0.25 * std::pow(dsp.state.rates.airRelease, 100));
}

TEST_F(BandProcessors, WithoutDriveHighIsTheTrimmedInput) {
    // The written value stays in force because process, which moves smoothed values towards their
    // targets, is not called again.
    dsp.state.smoothed[Smoothed::Drive] = 0.0;
    Channel ch;
    for (int i = 0; i < 256; ++i) {
        const double x = std::sin(i * 0.3) * 0.7;
        EXPECT_DOUBLE_EQ(dsp.high(ch, x), x * dsp.state.smoothed[Smoothed::MainGain]);
    }
}

TEST_F(BandProcessors, CartridgeDecidesWhetherTheLowBandsReachTheOutput) {
    // A 30 Hz tone lies wholly below the LOW corner.
    auto runWith = [&](double cartMix) {
        dsp.state.smoothed[Smoothed::CartMix] = cartMix;
        Channel ch;
        double deviation = 0.0;
        for (int i = 0; i < 48000; ++i) {
            const double x = 0.2 * std::sin(2.0 * M_PI * 30.0 * i / 48000.0);
            // Dividing by the main gain leaves only what the bands changed.
            const double y = dsp.high(ch, x) / dsp.state.smoothed[Smoothed::MainGain];
            // Skips the first half second, 15 cycles of the tone, so settling does not count as
            // deviation.
            if (i > 24000) deviation = std::max(deviation, std::fabs(y - x));
        }
        return deviation;
    };
    const double stressor = runWith(0.0);
    const double typeA = runWith(1.0);
    EXPECT_LT(stressor, 0.01);
    EXPECT_GT(typeA, 5.0 * stressor);
}

TEST_F(BandProcessors, DcThroughMidDecaysToZero) {
    Channel ch;
    double y = 1.0;
    for (int i = 0; i < 48000 * 4; ++i) y = dsp.mid(ch, 0.5);
    // Only the last output after four seconds counts; the decay on the way is not checked.
    EXPECT_LT(std::fabs(y), 1e-6);
}

TEST_F(BandProcessors, CompressorSettlesAtHalfTheDetectorLevel) {
    // A loud steady tone: the reduction climbs to r/2 and stays there.
    Channel ch;
    for (int i = 0; i < 48000 * 2; ++i) dsp.mid(ch, 0.8 * std::sin(2.0 * M_PI * 5000.0 * i / 48000.0));
    const double settled = ch.grDb;
    EXPECT_GT(settled, 3.0);
    // From above: start high and let it release towards the same level.
    Channel high = ch;
    // The copy shares the filter and envelope state, so only the reduction starts 10 dB higher.
    high.grDb = settled + 10.0;
    // 96000 samples have already run, so the offset continues the sine without a jump in phase.
    for (int i = 0; i < 48000 * 2; ++i) dsp.mid(high, 0.8 * std::sin(2.0 * M_PI * 5000.0 * (i + 96000) / 48000.0));
    EXPECT_NEAR(high.grDb, settled, 1.5);
    // Silence lets it relax towards 0.
    for (int i = 0; i < 48000 * 5; ++i) dsp.mid(ch, 0.0);
    // ch still holds the settled reduction, above 3 dB, since the release ran on the copy.
    EXPECT_LT(ch.grDb, 0.01);
}
