// A loud passage and then a minute of silence, with the processor's flush-to-zero mode off: no
// filter, envelope or meter state may pass through the subnormal range on its way down (that
// is where arithmetic gets slow), and the tail ends in exact zeros.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/DSP.h"
#include "engine/kernel/KernelSelect.h"
#include "platform/FloatingPoint.h"

namespace velmora {
namespace {

bool subnormal(double x) { return std::fpclassify(x) == FP_SUBNORMAL; }

// Every value the engine carries from one block to the next.
std::vector<double> carried(const DSP& dsp) {
    std::vector<double> v{dsp.state.inPower, dsp.state.outPower, static_cast<double>(dsp.state.meterDb)};
    for (const Channel& ch : {dsp.channel(0), dsp.channel(1)}) {
        v.insert(v.end(), {ch.lowState[0], ch.lowState[1], ch.midState[0], ch.midState[1], ch.highState[0],
                           ch.highState[1], ch.shelfState, ch.grDb});
        v.insert(v.end(), std::begin(ch.env), std::end(ch.env));
        for (const auto& f : ch.filterState) v.insert(v.end(), std::begin(f), std::end(f));
    }
    return v;
}

Params heaviest() {
    Params p;
    p.comp = 1.0f;
    p.levelInDb = 12.0f;
    p.lowFreq = p.midFreq = p.highFreq = 3;
    p.mode = 1;
    return p;
}

TEST(Decay, IntoSilenceNeverGoesSubnormalAndEndsInZeros) {
    ASSERT_FALSE(zam::platform::flushToZeroEnabled());
    constexpr int kBlock = 512;
    for (const kernel::Isa isa : kernel::runnableIsas())
        for (const Params& params : {Params{}, heaviest()}) {
            SCOPED_TRACE(std::string(kernel::name(isa)) + (params.comp > 0.5f ? " heaviest" : " default"));
            DSP dsp(isa);
            dsp.prepare(48000.0);
            std::vector<float> left(kBlock), right(kBlock), outL(kBlock), outR(kBlock);
            const float* in[2] = {left.data(), right.data()};
            float* out[2] = {outL.data(), outR.data()};
            uint32_t seed = 5;
            for (int block = 0; block < 94; ++block) {  // one second of loud noise
                for (int i = 0; i < kBlock; ++i) {
                    seed = seed * 1664525u + 1013904223u;
                    left[i] = 0.9f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
                    right[i] = -0.5f * left[i];
                }
                dsp.process(in, out, 2, kBlock, params);
            }
            std::fill(left.begin(), left.end(), 0.0f);
            std::fill(right.begin(), right.end(), 0.0f);
            int subnormalBlocks = 0;
            for (int block = 0; block < 94 * 60; ++block) {
                dsp.process(in, out, 2, kBlock, params);
                bool any = false;
                for (double x : carried(dsp)) any = any || subnormal(x);
                for (int i = 0; i < kBlock; ++i) any = any || subnormal(outL[i]) || subnormal(outR[i]);
                subnormalBlocks += any;
            }
            EXPECT_EQ(subnormalBlocks, 0);
            for (double x : carried(dsp)) EXPECT_EQ(x, 0.0);
            for (int i = 0; i < kBlock; ++i) EXPECT_EQ(outL[i], 0.0f);
        }
}

}  // namespace
}  // namespace velmora
