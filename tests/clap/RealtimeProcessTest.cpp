// process() as a host's audio thread calls it: parameter events inside blocks, programs, bypass
// and blocks of every size, without allocating or locking.
#include <gtest/gtest.h>

#include "clap/ParameterIds.h"
#include "tests/clap/Host.h"
#include "tests/realtime/AllocationCounter.h"

namespace clap_tests {
namespace {

TEST(ClapRealtime, ProcessNeitherAllocatesNorLocks) {
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        Instance instance;
        ASSERT_TRUE(instance.start(channels, 48000, 4096));
        const Planar input = demoInput(channels, 1.0);
        Planar output(input.size(), std::vector<float>(input[0].size()));
        const uint32_t sizes[] = {1, 16, 512, 4096, 0, 37};
        // Every parameter, bypass on and off and a program, at offsets inside the blocks.
        std::vector<InputEvents> events(30);
        for (uint32_t round = 0; round < 30; ++round) {
            const uint32_t frames = sizes[round % 6];
            for (clap_id id = 0; id < 12; ++id)
                events[round].value(frames > 1 ? (id * 7) % frames : 0, id, (round % 4) * 3.0 - 2);
            events[round].value(0, velmora::clap::kBypassId, round % 5 == 4 ? 1.0 : 0.0);
            events[round].value(0, velmora::clap::kProgramId, round % 11);
        }
        // The host's buffer lists and its output queue, sized before the count.
        OutputEvents back;
        back.events.reserve(4096);
        std::vector<float*> i(input.size()), o(input.size());
        auto call = [&](size_t at, uint32_t frames, const InputEvents* in) {
            for (size_t c = 0; c < input.size(); ++c) {
                i[c] = const_cast<float*>(input[c].data()) + at;
                o[c] = output[c].data() + at;
            }
            return instance.process(i, o, frames, in, &back);
        };
        call(0, 512, nullptr);  // first-call work (lazy symbol binding) outside the count
        long allocations = 0, locks = 0;
        {
            realtime::CountingScope scope;
            size_t at = 0;
            for (uint32_t round = 0; round < 30; ++round) {
                const uint32_t frames = sizes[round % 6];
                if (at + frames > input[0].size()) at = 0;
                EXPECT_EQ(call(at, frames, &events[round]), CLAP_PROCESS_CONTINUE);
                at += frames;
            }
            allocations = realtime::allocations;
            locks = realtime::locks;
        }
        EXPECT_EQ(allocations, 0);
        EXPECT_EQ(locks, 0);
        EXPECT_FALSE(back.events.empty()) << "programs were sent back";
    }
}

}  // namespace
}  // namespace clap_tests
