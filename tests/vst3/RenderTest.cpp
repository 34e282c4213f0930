// Output through the VST3 module against `velmora process` on the same file with the same
// settings and block size: the same samples, bit for bit.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vst3test
