// process() as a host's audio thread calls it: parameter changes inside blocks, programs, bypass
// and blocks of every size, without allocating or locking.
#include <gtest/gtest.h>

#include "tests/realtime/AllocationCounter.h"
#include "tests/vst3/Fixture.h"

namespace vst3test {
namespace {

TEST(Vst3Realtime, ProcessNeitherAllocatesNorLocks) {
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        HostedEffect effect(builtModule());
        ASSERT_TRUE(effect.start(channels, 48000, 4096));
        const Planar input = demoInput(channels, 1.0);
        Planar output(input.size(), std::vector<float>(input[0].size()));
        const int sizes[] = {1, 16, 512, 4096, 0, 37};
        // Every parameter, bypass on and off and a program, at offsets inside the blocks.
        std::vector<ParamChanges> changes(30);
        for (int round = 0; round < 30; ++round) {
            const int frames = sizes[round % 6];
            for (vst3_abi::ParamID id = 0; id < 12; ++id)
                changes[static_cast<size_t>(round)].add(id, frames > 1 ? (static_cast<int>(id) * 7) % frames : 0,
                                                        (round % 4) / 3.0);
            changes[static_cast<size_t>(round)].add(velmora::vst3::kBypassId, 0, round % 5 == 4 ? 1.0 : 0.0);
            changes[static_cast<size_t>(round)].add(velmora::vst3::kProgramId, 0, (round % 11) / 10.0);
        }
        ParamChanges meter;
        // The host's buffer lists, sized before the count.
        std::vector<float*> i(input.size()), o(input.size());
        auto call = [&](size_t at, int frames, ParamChanges* in, ParamChanges* out) {
            for (size_t c = 0; c < input.size(); ++c) {
                i[c] = const_cast<float*>(input[c].data()) + at;
                o[c] = output[c].data() + at;
            }
            return effect.process(i, o, frames, in, out);
        };
        call(0, 512, nullptr, &meter);  // first-call work (lazy symbol binding) outside the count
        long allocations = 0, locks = 0;
        {
            realtime::CountingScope scope;
            size_t at = 0;
            for (int round = 0; round < 30; ++round) {
                const int frames = sizes[round % 6];
                if (at + static_cast<size_t>(frames) > input[0].size()) at = 0;
                EXPECT_EQ(call(at, frames, &changes[static_cast<size_t>(round)], nullptr), vst3_abi::kResultOk);
                at += static_cast<size_t>(frames);
            }
            allocations = realtime::allocations;
            locks = realtime::locks;
        }
        EXPECT_EQ(allocations, 0);
        EXPECT_EQ(locks, 0);
    }
}

}  // namespace
}  // namespace vst3test
