// What a broken source upstream can hand the engine: NaN and infinite samples count as
// silence in every engine, and huge finite ones pass without leaving the engine stuck.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/DSP.h"
#include "engine/kernel/KernelSelect.h"
#include "engine/reference/ReferenceDSP.h"
#include "platform/FloatingPoint.h"

namespace velmora {
namespace {

constexpr int kBlock = 512;
constexpr double kRate = 48000.0;

// One engine as the tests drive it: the shipped one on a given kernel, or the literal one.
struct Engine {
    std::string name;
    std::function<void(const float* const*, float* const*, int, const Params&)> process;
    std::function<float()> meter;
};

std::vector<Engine> engines() {
    std::vector<Engine> all;
    for (kernel::Isa isa : kernel::runnableIsas()) {
        auto dsp = std::make_shared<DSP>(isa);
        dsp->prepare(kRate);
        all.push_back({kernel::name(isa),
                       [dsp](const float* const* in, float* const* out, int frames, const Params& p) {
                           dsp->process(in, out, 2, frames, p);
                       },
                       [dsp] { return dsp->meterReading(); }});
    }
    auto literal = std::make_shared<reference::ReferenceDSP>();
    literal->prepare(kRate);
    all.push_back({"literal",
                   [literal](const float* const* in, float* const* out, int frames, const Params& p) {
                       literal->process(in, out, 2, frames, p);
                   },
                   [literal] { return literal->meterReading(); }});
    return all;
}

float noise(uint32_t i, int channel) {
    uint32_t s = i * 2654435761u + static_cast<uint32_t>(channel) * 40503u + 7u;
    s ^= s >> 13;
    s *= 0x5bd1e995u;
    s ^= s >> 15;
    return 0.6f * (static_cast<float>(s) / 2147483648.0f - 1.0f);
}

Params busy() {
    Params p;
    p.comp = 0.8f;
    p.wet = 0.9f;
    p.levelInDb = 6.0f;
    return p;
}

// Renders `blocks` blocks of noise through a fresh engine, with `bad` written over the listed
// (frame, channel) positions; returns both channels' output, and the meter after each block.
struct Rendered {
    std::vector<float> left, right, meter;
};

Rendered render(const Engine& engine, int blocks, const Params& params, float bad,
                const std::vector<std::pair<int, int>>& positions) {
    Rendered run;
    std::vector<float> l(kBlock), r(kBlock), ol(kBlock), orr(kBlock);
    for (int b = 0; b < blocks; ++b) {
        for (int i = 0; i < kBlock; ++i) {
            l[i] = noise(b * kBlock + i, 0);
            r[i] = noise(b * kBlock + i, 1);
        }
        for (auto [frame, channel] : positions)
            if (frame / kBlock == b) (channel == 0 ? l : r)[frame % kBlock] = bad;
        const float* in[2] = {l.data(), r.data()};
        float* out[2] = {ol.data(), orr.data()};
        engine.process(in, out, kBlock, params);
        run.left.insert(run.left.end(), ol.begin(), ol.end());
        run.right.insert(run.right.end(), orr.begin(), orr.end());
        run.meter.push_back(engine.meter());
    }
    return run;
}

bool allFinite(const std::vector<float>& v) {
    for (float x : v)
        if (!std::isfinite(x)) return false;
    return true;
}

struct BadSample {
    const char* name;
    float value;
};

const BadSample kNonFinite[] = {
    {"NaN", std::numeric_limits<float>::quiet_NaN()},
    {"+Inf", std::numeric_limits<float>::infinity()},
    {"-Inf", -std::numeric_limits<float>::infinity()},
};

// Positions that reach every path of the block kernels: a lone sample mid-block on the left,
// one in the last, partial group of four on the right, and a run across a block edge.
const std::vector<std::pair<int, int>> kPositions = {
    {700, 0}, {kBlock * 3 - 2, 1}, {kBlock * 4 - 1, 0}, {kBlock * 4, 0}, {kBlock * 4 + 1, 1}};

TEST(NonFiniteInput, CountsAsSilenceInEveryEngine) {
    zam::platform::DenormalGuard asWhenRendering;
    for (const BadSample& bad : kNonFinite) {
        for (size_t e = 0; e < engines().size(); ++e) {
            const Engine withBad = engines()[e];
            const Engine withZero = engines()[e];
            SCOPED_TRACE(withBad.name + ", " + bad.name);
            const Rendered got = render(withBad, 12, busy(), bad.value, kPositions);
            const Rendered expected = render(withZero, 12, busy(), 0.0f, kPositions);
            ASSERT_TRUE(allFinite(got.left) && allFinite(got.right));
            EXPECT_EQ(got.left, expected.left);
            EXPECT_EQ(got.right, expected.right);
            EXPECT_EQ(got.meter, expected.meter);
            EXPECT_NE(got.meter.back(), 0.0f);  // the meter keeps measuring
        }
    }
}

// The blocks with an odd frame count take the kernels' scalar edge path for their last frames.
TEST(NonFiniteInput, OddBlockEdgesAreCleanedToo) {
    zam::platform::DenormalGuard asWhenRendering;
    for (const Engine& engine : engines()) {
        SCOPED_TRACE(engine.name);
        float l[7], r[7], ol[7], orr[7];
        for (int i = 0; i < 7; ++i) l[i] = r[i] = std::numeric_limits<float>::quiet_NaN();
        const float* in[2] = {l, r};
        float* out[2] = {ol, orr};
        for (int b = 0; b < 3; ++b) {
            engine.process(in, out, 7, busy());
            for (int i = 0; i < 7; ++i) ASSERT_EQ(ol[i], 0.0f) << i;
        }
    }
}

// A huge but finite spike overloads the filters and the compressor for a moment; the engine
// comes back to what it gives without the spike.
TEST(NonFiniteInput, HugeFiniteSpikesAreRecoveredFrom) {
    zam::platform::DenormalGuard asWhenRendering;
    const std::vector<std::pair<int, int>> spikeAt = {{1000, 0}, {1001, 1}};
    for (const float spike : {1e20f, 1e38f, -1e38f}) {
        for (const Params& params : {Params{}, busy()}) {
            for (size_t e = 0; e < engines().size(); ++e) {
                const Engine withSpike = engines()[e];
                const Engine clean = engines()[e];
                SCOPED_TRACE(withSpike.name + ", spike " + std::to_string(spike));
                const Rendered got = render(withSpike, 94 * 4, params, spike, spikeAt);
                const Rendered expected = render(clean, 94 * 4, params, 0.0f, spikeAt);
                const size_t after = 1002;
                EXPECT_TRUE(allFinite(std::vector<float>(got.left.begin() + after, got.left.end())));
                EXPECT_TRUE(allFinite(std::vector<float>(got.right.begin() + after, got.right.end())));
                const size_t lastSecond = got.left.size() - static_cast<size_t>(kRate);
                double worst = 0.0;
                for (size_t i = lastSecond; i < got.left.size(); ++i)
                    worst = std::max({worst, std::fabs(double(got.left[i]) - expected.left[i]),
                                      std::fabs(double(got.right[i]) - expected.right[i])});
                EXPECT_LT(worst, 1e-3);
            }
        }
    }
}

// The meter's 150 ms power averages hold a spike's square longest: 1e76 takes about 26 s to
// fall below the signal's, and then the reading is the spike-free one again.
TEST(NonFiniteInput, TheMeterRecoversFromTheLargestSpike) {
    zam::platform::DenormalGuard asWhenRendering;
    for (size_t e = 0; e < engines().size(); ++e) {
        const Engine withSpike = engines()[e];
        const Engine clean = engines()[e];
        SCOPED_TRACE(withSpike.name);
        const Rendered got = render(withSpike, 94 * 30, Params{}, 3e38f, {{1000, 0}});
        const Rendered expected = render(clean, 94 * 30, Params{}, 0.0f, {{1000, 0}});
        EXPECT_NEAR(got.meter.back(), expected.meter.back(), 0.01);
    }
}

}  // namespace
}  // namespace velmora
