/*
 * Pushes repeatable noise, constants and tones through prepared engines and checks the samples,
 * smoothed targets, power averages and meter reading that result. An engine carries its smoothers
 * and averages from one block to the next, and its first block loads the targets outright, so the
 * number and order of process calls matter in each test. Comparisons are exact where two paths
 * must agree bit for bit and use a tolerance where a formula predicts the result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "engine/DSP.h"

using namespace velmora;

namespace {

// Both pointer arrays lead to the same two vectors, so using inputs() and outputs() of one object
// means processing in place. They are filled on request; ask again after a copy or a resize, since
// old pointers may be stale.
struct Stereo {
    std::vector<float> left, right;
    explicit Stereo(size_t n, float fill = 0.0f) : left(n, fill), right(n, fill) {}
    const float* in[2];
    float* out[2];
    const float* const* inputs() {
        in[0] = left.data();
        in[1] = right.data();
        return in;
    }
    float* const* outputs() {
        out[0] = left.data();
        out[1] = right.data();
        return out;
    }
};

// The top 24 bits of the generator fit a float exactly and map to [-1, 1) before scaling: 12582912
// / 8388608 - 1 = 0.5, which amplitude 0.9 turns into 0.45. Equal seeds give equal signals.
std::vector<float> noise(size_t n, unsigned seed, float amplitude) {
    std::vector<float> v(n);
    uint32_t s = seed;
    for (float& x : v) {
        s = s * 1664525u + 1013904223u;
        x = amplitude * (static_cast<float>(s >> 8) / 8388608.0f - 1.0f);
    }
    return v;
}

// Runs one block out of place and returns the output of both channels.
Stereo run(DSP& dsp, const std::vector<float>& left, const std::vector<float>& right, const Params& p) {
    // The frame count comes from the left channel alone, so right must be at least as long.
    Stereo input(left.size()), output(left.size());
    input.left = left;
    input.right = right;
    dsp.process(input.inputs(), output.outputs(), 2, static_cast<int>(left.size()), p);
    return output;
}

}  // namespace

TEST(Process, PowerOffFromTheStartPassesTheInputExactly) {
    DSP dsp;
    dsp.prepare(48000.0);
    Params p;
    p.power = false;
    p.comp = 1.0f;
    // Full compression and 12 dB of level would alter the samples visibly if any processed signal
    // leaked into the output.
    p.levelDb = 12.0f;
    const auto l = noise(4096, 1, 0.9f), r = noise(4096, 2, 0.9f);
    for (int block = 0; block < 4; ++block) {
        Stereo out = run(dsp, l, r, p);
        EXPECT_EQ(out.left, l);
        EXPECT_EQ(out.right, r);
        EXPECT_EQ(dsp.state.meterDb, 0.0f);
    }
}

TEST(Process, PowerChangeCrossfadesOverSeveralTimeConstants) {
    DSP dsp;
    dsp.prepare(48000.0);
    Params p;
    p.levelDb = 12.0f;  // makes processed and dry clearly different
    // A constant input of 100 ms leaves the engine as the only source of movement in the output.
    const std::vector<float> dc(4800, 0.25f);
    run(dsp, dc, dc, p);
    p.power = false;
    Stereo out = run(dsp, dc, dc, p);
    // One sample cannot jump: the first output after the switch is still mostly processed.
    EXPECT_GT(std::fabs(out.left[0] - 0.25f), 0.1f);
    double largestStep = 0.0;
    for (size_t i = 1; i < out.left.size(); ++i)
        largestStep = std::max(largestStep, double(std::fabs(out.left[i] - out.left[i - 1])));
    // With a time constant of 384 samples, a step covers about 1/384 of the remaining difference,
    // so even a difference of 1 moves only 0.0026 per sample.
    EXPECT_LT(largestStep, 0.01);
    // After 8 ms about 37 % of the difference remains; after 80 ms it is gone.
    const double start = out.left[0] - 0.25;
    EXPECT_NEAR((out.left[384] - 0.25) / start, std::exp(-1.0), 0.05);
    // Sample 3840 is ten time constants after the switch, where e^-10 leaves about 0.000045 of the
    // difference.
    EXPECT_NEAR(out.left[3840], 0.25f, 1e-4);
}

TEST(Process, TargetsAreClampedLikeTheirNearestValidSetting) {
    struct Case {
        const char* why;
        Params odd, plain;
    };
    // Starts from the defaults and changes one field, so the two sides of a case differ in that
    // setting only.
    auto with = [](auto change) {
        Params p;
        change(p);
        return p;
    };
    const Case cases[] = {
        {"comp below 0 acts as 0", with([](Params& p) { p.comp = -0.3f; }), with([](Params& p) { p.comp = 0.0f; })},
        {"comp above 1 acts as 1", with([](Params& p) { p.comp = 1.7f; }), with([](Params& p) { p.comp = 1.0f; })},
        {"low index 7 is 120 Hz", with([](Params& p) { p.lowFreq = 7; }), with([](Params& p) { p.lowFreq = 3; })},
        {"mid index -2 is 2 kHz", with([](Params& p) { p.midFreq = -2; }), with([](Params& p) { p.midFreq = 0; })},
        {"high index 9 is 13 kHz", with([](Params& p) { p.highFreq = 9; }), with([](Params& p) { p.highFreq = 3; })},
        {"any non-zero mode is MID", with([](Params& p) { p.mode = 5; }), with([](Params& p) { p.mode = 1; })},
        {"any non-zero cartridge is STRESSOR", with([](Params& p) { p.cartridge = -1; }),
         with([](Params& p) { p.cartridge = 1; })},
    };
    const auto l = noise(2048, 3, 0.7f), r = noise(2048, 4, 0.7f);
    for (const Case& c : cases) {
        // Each side gets its own engine, because state left by the first run would break the exact
        // comparison.
        DSP a, b;
        a.prepare(44100.0);
        b.prepare(44100.0);
        Stereo outA = run(a, l, r, c.odd), outB = run(b, l, r, c.plain);
        EXPECT_EQ(outA.left, outB.left) << c.why;
        EXPECT_EQ(outA.right, outB.right) << c.why;
    }
}

TEST(Process, SplitCornersStopAtFortyFivePercentOfTheRate) {
    DSP dsp;
    dsp.prepare(22050.0);
    Params p;
    p.highFreq = 3;  // 13 kHz
    p.lowFreq = 3;
    const std::vector<float> none(1, 0.0f);
    run(dsp, none, none, p);
    // The first block loads the targets, then one smoothing step moves towards the same value.
    EXPECT_DOUBLE_EQ(dsp.state.smoothed[Smoothed::HighCorner], 9922.5 * M_PI / 22050.0);
    // 120 Hz lies far below the 9922.5 Hz limit, so it keeps its own angle, pi times corner over
    // rate.
    EXPECT_DOUBLE_EQ(dsp.state.smoothed[Smoothed::LowCorner], 120.0 * M_PI / 22050.0);
    // The shelf corner is not limited.
    p.midFreq = 3;
    // A fresh engine is needed: the first one has already loaded its targets and would move only
    // one smoothing step towards the new shelf corner.
    DSP shelf;
    shelf.prepare(22050.0);
    run(shelf, none, none, p);
    EXPECT_DOUBLE_EQ(shelf.state.smoothed[Smoothed::ShelfCorner],
                     4755.711543077693 * (5000.0 / 3000.0) * (5000.0 / 3000.0) / 22050.0);
}

TEST(Process, WithoutChannelsNothingIsWrittenButSmoothersAndMeterMove) {
    DSP dsp;
    dsp.prepare(48000.0);
    const auto l = noise(4800, 5, 0.5f);
    run(dsp, l, l, Params{});
    const double inBefore = dsp.state.inPower;
    const double dryBefore = dsp.state.smoothed[Smoothed::DryGain];
    ASSERT_GT(inBefore, 0.0);
    Params p;
    p.dry = 0.0f;
    // The value 7 is a marker: both pointers lead to this buffer, so a write to it would show.
    std::vector<float> untouched(256, 7.0f);
    const float* in[1] = {untouched.data()};
    float* out[1] = {untouched.data()};
    dsp.process(in, out, 0, 256, p);
    EXPECT_EQ(untouched, std::vector<float>(256, 7.0f));
    EXPECT_LT(dsp.state.smoothed[Smoothed::DryGain], dryBefore);
    EXPECT_LT(dsp.state.inPower, inBefore);
}

TEST(Process, OnlyTheFirstTwoOfFourChannelsAreProcessed) {
    DSP dsp;
    dsp.prepare(48000.0);
    const auto a = noise(512, 6, 0.5f);
    std::vector<float> c0 = a, c1 = a, c2(512, 3.0f), c3(512, -3.0f);
    float* io[4] = {c0.data(), c1.data(), c2.data(), c3.data()};
    // Equal inputs on the first two channels must stay equal, while the constants 3 and -3 reveal
    // any write to the others.
    dsp.process(io, io, 4, 512, Params{});
    EXPECT_NE(c0, a);
    EXPECT_EQ(c0, c1);
    EXPECT_EQ(c2, std::vector<float>(512, 3.0f));
    EXPECT_EQ(c3, std::vector<float>(512, -3.0f));
}

TEST(Process, InPlaceEqualsOutOfPlace) {
    DSP a, b;
    a.prepare(96000.0);
    b.prepare(96000.0);
    const auto l = noise(1024, 7, 0.8f), r = noise(1024, 8, 0.8f);
    Stereo outOfPlace = run(a, l, r, Params{});
    Stereo inPlace(1024);
    inPlace.left = l;
    inPlace.right = r;
    // Output overwrites input here, so a kernel that wrote a sample before it had finished reading
    // it would differ from the first run.
    b.process(inPlace.inputs(), inPlace.outputs(), 2, 1024, Params{});
    EXPECT_EQ(inPlace.left, outOfPlace.left);
    EXPECT_EQ(inPlace.right, outOfPlace.right);
}

TEST(Meter, ClampsBetweenMinusTwentyAndSix) {
    struct Case {
        double in, out;
        bool power;
        float reading;
    };
    // The inputs are powers, so the reading is 10 times the logarithm of out over in: 1e-3 gives
    // -30 dB, held at -20, and 0.5 gives about -3.01 dB.
    const Case cases[] = {
        {1.0, 1e-3, true, -20.0f},  // 30 dB below
        {1.0, 10.0, true, 6.0f},    // 10 dB above
        {1.0, 0.5, true, static_cast<float>(10.0 * std::log10(0.5))},
        {1.0, 0.0, true, -20.0f},    // no output at all
        {1.0, 0.5, false, 0.0f},     // POWER off reads 0
        {1e-10, 1e-10, true, 0.0f},  // too quiet to measure
    };
    for (const Case& c : cases) {
        DSP dsp;
        dsp.prepare(48000.0);
        dsp.state.inPower = c.in;
        dsp.state.outPower = c.out;
        Params p;
        p.power = c.power;
        // Zero channels and zero frames let the null pointers go unread and leave the averages as
        // set above, so only the reading is computed.
        dsp.process(nullptr, nullptr, 0, 0, p);
        EXPECT_FLOAT_EQ(dsp.state.meterDb, c.reading) << c.in << " " << c.out;
    }
}

TEST(Meter, LongSilenceZeroesTheAveragesAndTheReading) {
    DSP dsp;
    dsp.prepare(48000.0);
    run(dsp, noise(4800, 9, 0.5f), noise(4800, 10, 0.5f), Params{});
    EXPECT_NE(dsp.state.meterDb, 0.0f);
    const std::vector<float> silence(48000, 0.0f);
    for (int s = 0; s < 10; ++s) run(dsp, silence, silence, Params{});
    // An exponential average only approaches zero, so exact equality after ten seconds of silence
    // requires the engine to drop tiny values to zero.
    EXPECT_EQ(dsp.state.inPower, 0.0);
    EXPECT_EQ(dsp.state.outPower, 0.0);
    EXPECT_EQ(dsp.state.meterDb, 0.0f);
}

TEST(Mix, DryFollowsASquareLawAndLevelScalesTheMix) {
    DSP dsp;
    dsp.prepare(48000.0);
    Params p;
    p.dry = 0.5f;
    p.wet = 0.0f;
    p.levelDb = -6.0f;
    const auto l = noise(512, 11, 0.9f);
    Stereo out = run(dsp, l, l, p);
    // Dry 0.5 squares to 0.25 and -6 dB multiplies by about 0.501, so a sample of 0.8 comes out
    // near 0.1. The gain holds from the first sample because the first block loads its targets.
    const double gain = 0.25 * std::pow(10.0, -6.0 / 20.0);
    for (size_t i = 0; i < l.size(); ++i) EXPECT_NEAR(out.left[i], l[i] * gain, 1e-6);
}

// With MODE on MID, only wet and a quiet tone (the compressor stays at rest), the engine is a
// linear filter whose response follows from the analog prototypes under the bilinear map.
TEST(Mix, QuietMidResponseMatchesTheAnalogPrototypes) {
    using C = std::complex<double>;
    const double fs = 48000.0;
    const double freqs[] = {40.0, 200.0, 1000.0, 3000.0, 8000.0, 15000.0};
    for (int midIndex = 0; midIndex < 4; ++midIndex) {
        for (double f : freqs) {
            DSP dsp;
            dsp.prepare(fs);
            Params p;
            p.mode = 1;
            p.dry = 0.0f;
            p.wet = 1.0f;
            p.midFreq = midIndex;
            // Two seconds: the first lets the filters settle, and the second holds a whole number
            // of cycles of every listed frequency, so the correlation has no partial cycle to
            // distort it.
            const size_t n = 96000;
            std::vector<float> x(n);
            for (size_t i = 0; i < n; ++i) x[i] = static_cast<float>(1e-3 * std::sin(2.0 * M_PI * f * i / fs));
            Stereo out = run(dsp, x, x, p);

            // Measure the steady state over the second half.
            C measured = 0.0;
            for (size_t i = n / 2; i < n; ++i)
                measured += static_cast<double>(out.left[i]) * std::polar(1.0, -2.0 * M_PI * f * i / fs);
            // Correlating a sine of amplitude A over N samples gives A * N / 2, turned by -90
            // degrees. Scaling by 2 / N and by the input's 1e-3 leaves the complex gain with that
            // turn, which expected includes as -i.
            measured *= 2.0 / (n / 2) / 1e-3;

            const double t = std::tan(M_PI * f / fs);
            // At low frequencies tan(x) is close to x, so s is nearly i times f and the constants
            // below are in hertz. At 1 kHz the bilinear warp makes it about 1001.4.
            const C s(0.0, fs / M_PI * t);  // the prototype variable at this frequency
            const C sub2 = s * s / (s * s + 18.73109998109998 * s + 251.444449);
            const C sub1 = s / (s + 16.488);
            const double fM = kMidHz[midIndex];
            const double shelfGain = 4755.711543077693 * (fM / 3000.0) * (fM / 3000.0) / fs;
            const C lp = shelfGain / (shelfGain + C(0.0, t));
            // The gain runs from 1 at low frequencies, where lp is 1, up to about 3.99, or 12 dB,
            // where lp has faded out.
            const C shelf = lp + 3.9890641263818067 * (1.0 - lp);
            const C top = (3.592173372655658e-5 * s + 1.0) / (5.611861229895507e-5 * s + 1.0);
            const C expected = sub2 * sub1 * shelf * top * 0.97568 * C(0.0, -1.0);  // sine reference

            EXPECT_NEAR(std::abs(measured), std::abs(expected), 2e-3 * std::abs(expected) + 1e-4)
                << f << " Hz, mid index " << midIndex;
            // Taking the angle of the quotient avoids a false difference of a full turn when both
            // phases lie near plus or minus pi.
            EXPECT_NEAR(std::arg(measured / expected), 0.0, 2e-3) << f << " Hz";
        }
    }
}
