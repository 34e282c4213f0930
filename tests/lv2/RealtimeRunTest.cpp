// run() as a host's audio thread calls it: port changes and Render, without allocating or locking.
#include <gtest/gtest.h>

#include "tests/lv2/LilvWorld.h"
#include "tests/lv2/Tools.h"
#include "tests/realtime/AllocationCounter.h"

TEST(Lv2Realtime, RunNeitherAllocatesNorLocks) {
    for (const char* uri : {lv2test::kMono, lv2test::kStereo}) {
        SCOPED_TRACE(uri);
        lv2test::Hosted h(uri, lv2test::World::shared().mapFeatures());
        ASSERT_TRUE(h.ok());
        const char* const symbols[] = {"power", "mode",     "dry",      "wet",       "cartridge", "comp",
                                       "level", "low_freq", "mid_freq", "high_freq", "level_in"};
        const uint32_t sizes[] = {1, 64, 512, 4096, 5000};  // 5000: split into unit blocks
        h.run(0, 512);                                      // first-call work (lazy symbol binding) outside the count
        long allocations = 0, locks = 0;
        {
            realtime::CountingScope scope;
            uint32_t offset = 0;
            for (int round = 0; round < 30; ++round) {
                h.control(symbols[round % 11]) = static_cast<float>(round % 3);
                const uint32_t n = sizes[round % 5];
                if (offset + n > h.input(0).size()) offset = 0;
                h.run(offset, n);
                offset += n;
            }
            allocations = realtime::allocations;
            locks = realtime::locks;
        }
        EXPECT_EQ(allocations, 0);
        EXPECT_EQ(locks, 0);
    }
}
