// Output through Velmora.clap against `velmora process` on the same file with the same settings
// and block size: the same samples, bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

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

// The plug-in reads the host's input where it lies. A host that hands the same buffers for input
// and output (with a value change inside the first block, so a block renders in two pieces)
// gets what separate buffers give; a host that offers only the left input gets what a silent
// right one gives.
TEST(ClapBuffers, InPlaceAndAMissingInputChannelAsSeparateBuffers) {
    constexpr uint32_t kBlock = 64;
    const Planar input = demoInput(2, kSeconds);
    const size_t frames = input[0].size();
    auto started = [] {
        auto instance = std::make_unique<Instance>();
        EXPECT_TRUE(instance->start(2, 48000, kBlock));
        return instance;
    };
    auto addComp = [](Instance& instance, InputEvents& events) {
        const clap_id id = instance.parameterId("COMP");
        events.value(17, id, instance.valueOf(id, "7"));
    };
    auto separate = started();
    InputEvents separateEvents;
    addComp(*separate, separateEvents);
    const Planar expected = render(*separate, input, kBlock, &separateEvents);
    EXPECT_FALSE(sameBits(input, expected)) << "the effect did nothing";

    auto inPlace = started();
    InputEvents inPlaceEvents;
    addComp(*inPlace, inPlaceEvents);
    Planar shared = input;
    for (size_t at = 0; at < frames; at += kBlock) {
        const std::vector<float*> io{shared[0].data() + at, shared[1].data() + at};
        inPlace->process(io, io, static_cast<uint32_t>(std::min<size_t>(kBlock, frames - at)),
                         at == 0 ? &inPlaceEvents : nullptr);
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
                              static_cast<uint32_t>(std::min<size_t>(kBlock, frames - at)));
    }
    EXPECT_TRUE(sameBits(withSilence, got));
}

}  // namespace
}  // namespace clap_tests
