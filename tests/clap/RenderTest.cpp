// Output through Velmora.clap against `velmora process` on the same file with the same settings
// and block size: the same samples, bit for bit.
#include <gtest/gtest.h>

#include "clap/ParameterIds.h"
#include "tests/clap/Host.h"
#include "tests/support/ProcessReference.h"

namespace clap_tests {
namespace {

using test_support::RenderCase;
using test_support::Setting;

constexpr double kSeconds = 0.6;

Planar viaClap(const RenderCase& c, const Planar& input, int block) {
    Instance instance;
    EXPECT_TRUE(instance.start(static_cast<int>(input.size()), 48000, static_cast<uint32_t>(block)));
    InputEvents events;
    if (c.preset) events.value(0, velmora::clap::kProgramId, instance.valueOf(velmora::clap::kProgramId, c.preset));
    for (const Setting& s : c.settings) {
        const clap_id id = instance.parameterId(s.name);
        events.value(0, id, instance.valueOf(id, s.value));
    }
    return render(instance, input, static_cast<uint32_t>(block), &events);
}

using Param = std::tuple<int, int>;  // channels, block

class ClapRender : public ::testing::TestWithParam<Param> {};

TEST_P(ClapRender, EqualsVelmoraProcessBitForBit) {
    const auto [channels, block] = GetParam();
    const Planar input = demoInput(channels, kSeconds);
    for (const RenderCase& c : test_support::kRenderCases) {
        SCOPED_TRACE(c.why);
        const Planar expected = test_support::viaVelmoraProcess(c, input, block);
        const Planar got = viaClap(c, input, block);
        ASSERT_EQ(expected.size(), static_cast<size_t>(channels));
        EXPECT_TRUE(sameBits(expected, got));
        EXPECT_FALSE(sameBits(input, got)) << "the effect did nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(Blocks, ClapRender,
                         ::testing::Combine(::testing::Values(1, 2), ::testing::Values(16, 512, 37, 1000)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == 1 ? "Mono" : "Stereo") + "Block" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace clap_tests
