// Output through the VST3 module against `velmora process` on the same file with the same
// settings and block size: the same samples, bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "tests/support/ProcessReference.h"
#include "tests/vst3/Fixture.h"

namespace vst3test {
namespace {

using test_support::RenderCase;
using test_support::Setting;

constexpr double kSeconds = 0.6;

Planar viaVst3(const RenderCase& c, const Planar& input, int block) {
    HostedEffect effect(builtModule());
    EXPECT_TRUE(effect.start(static_cast<int>(input.size()), 48000, block));
    vst3_abi::IEditController* ctl = effect.controller();
    ParamChanges changes;
    if (c.preset) changes.add(velmora::vst3::kProgramId, 0, valueOf(ctl, velmora::vst3::kProgramId, c.preset));
    for (const Setting& s : c.settings) {
        const vst3_abi::ParamID id = parameterId(ctl, s.name);
        changes.add(id, 0, valueOf(ctl, id, s.value));
    }
    return render(effect, input, block, &changes);
}

using Param = std::tuple<int, int>;  // channels, block

class Vst3Render : public ::testing::TestWithParam<Param> {};

TEST_P(Vst3Render, EqualsVelmoraProcessBitForBit) {
    const auto [channels, block] = GetParam();
    const Planar input = demoInput(channels, kSeconds);
    for (const RenderCase& c : test_support::kRenderCases) {
        SCOPED_TRACE(c.why);
        const Planar expected = test_support::viaVelmoraProcess(c, input, block);
        const Planar got = viaVst3(c, input, block);
        ASSERT_EQ(expected.size(), static_cast<size_t>(channels));
        EXPECT_TRUE(sameBits(expected, got));
        EXPECT_FALSE(sameBits(input, got)) << "the effect did nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(Blocks, Vst3Render,
                         ::testing::Combine(::testing::Values(1, 2), ::testing::Values(16, 512, 37, 1000)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == 1 ? "Mono" : "Stereo") + "Block" +
                                    std::to_string(std::get<1>(info.param));
                         });

// The effect reads the host's input where it lies. A host that hands the same buffers for input
// and output (with a value change inside the first block, so a block renders in two pieces)
// gets what separate buffers give; a host that offers only the left input gets what a silent
// right one gives.
TEST(Vst3Buffers, InPlaceAndAMissingInputChannelAsSeparateBuffers) {
    constexpr int kBlock = 64;
    const Planar input = demoInput(2, kSeconds);
    const size_t frames = input[0].size();
    auto started = [] {
        auto effect = std::make_unique<HostedEffect>(builtModule());
        EXPECT_TRUE(effect->start(2, 48000, kBlock));
        return effect;
    };
    auto addComp = [](HostedEffect& effect, ParamChanges& changes) {
        const vst3_abi::ParamID id = parameterId(effect.controller(), "COMP");
        changes.add(id, 17, valueOf(effect.controller(), id, "7"));
    };
    auto separate = started();
    ParamChanges separateChanges;
    addComp(*separate, separateChanges);
    const Planar expected = render(*separate, input, kBlock, &separateChanges);
    EXPECT_FALSE(sameBits(input, expected)) << "the effect did nothing";

    auto inPlace = started();
    ParamChanges inPlaceChanges;
    addComp(*inPlace, inPlaceChanges);
    Planar shared = input;
    for (size_t at = 0; at < frames; at += kBlock) {
        const std::vector<float*> io{shared[0].data() + at, shared[1].data() + at};
        inPlace->process(io, io, static_cast<int>(std::min<size_t>(kBlock, frames - at)),
                         at == 0 ? &inPlaceChanges : nullptr);
    }
    EXPECT_TRUE(sameBits(expected, shared));

    const Planar leftOnly{input[0], std::vector<float>(frames, 0.0f)};
    auto silentRight = started();
    const Planar withSilence = render(*silentRight, leftOnly, kBlock);
    auto missingRight = started();
    Planar got(2, std::vector<float>(frames));
    for (size_t at = 0; at < frames; at += kBlock) {
        const std::vector<float*> in{const_cast<float*>(input[0].data()) + at};
        missingRight->process(in, {got[0].data() + at, got[1].data() + at},
                              static_cast<int>(std::min<size_t>(kBlock, frames - at)));
    }
    EXPECT_TRUE(sameBits(withSilence, got));
}

}  // namespace
}  // namespace vst3test
