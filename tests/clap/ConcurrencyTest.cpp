// The host's main thread and audio thread at once: parameter text, values, state saves and
// restores beside process() with events. Run under ThreadSanitizer by scripts/sanitizers.sh.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "clap/ParameterIds.h"
#include "tests/clap/Host.h"

namespace clap_tests {
namespace {

// Inside the thread and the loop the checks are EXPECT, not ASSERT: an ASSERT returning early
// would destroy a joinable thread and end the whole test program.
TEST(ClapConcurrency, MainThreadCallsBesideProcess) {
    Instance instance;
    // Taken before processing starts, so each restore below puts back the initial state.
    const std::string saved = instance.state();
    ASSERT_TRUE(instance.start(2, 48000, 256));
    const Planar input = demoInput(2, 0.2);
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        Planar output(2, std::vector<float>(input[0].size()));
        std::vector<float*> in(2), out(2);
        for (uint32_t round = 0; !stop.load(); ++round) {
            InputEvents events;
            // Events are added out of time order, 17, 3, then 100; the list sorts them as they go
            // in.
            events.value(17, round % 11, (round % 7) * 1.5);
            if (round % 13 == 0) events.value(3, velmora::clap::kProgramId, round % 11);
            events.value(100, velmora::clap::kBypassId, round % 17 == 0 ? 1.0 : 0.0);
            OutputEvents back;
            // Start of one of twenty blocks. The last begins at 19 * 256 = 4864 and ends at 5120,
            // inside the 9600 frames that 0.2 seconds gives at 48000.
            const size_t at = (round % 20) * 256;
            for (size_t c = 0; c < 2; ++c) {
                in[c] = const_cast<float*>(input[c].data()) + at;
                out[c] = output[c].data() + at;
            }
            EXPECT_EQ(instance.process(in, out, 256, &events, &back), CLAP_PROCESS_CONTINUE);
        }
    });
    const clap_plugin_params_t* params = instance.params();
    for (int round = 0; round < 300; ++round) {
        const auto id = static_cast<clap_id>(round % 12);
        double v = 0;
        char text[CLAP_NAME_SIZE];
        params->get_value(instance.plugin(), id, &v);
        params->value_to_text(instance.plugin(), id, v, text, sizeof text);
        params->get_value(instance.plugin(), velmora::clap::kBypassId, &v);
        if (round % 7 == 0) {
            EXPECT_TRUE(instance.restore(saved));
        }
        EXPECT_FALSE(instance.state().empty());
    }
    stop = true;
    // Joined before the instance goes out of scope and before the counter is read, so no audio
    // call can still be running.
    audio.join();
    EXPECT_EQ(instance.host().wrongThreadCalls, 0);
}

}  // namespace
}  // namespace clap_tests
