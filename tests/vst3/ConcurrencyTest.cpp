// The host's UI thread and audio thread at once: controller calls, state saves and restores
// beside process(). Run under ThreadSanitizer by scripts/sanitizers.sh.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/vst3/Fixture.h"

namespace vst3test {
namespace {

// An audio thread processes blocks in a loop while this thread makes 300 rounds of controller
// calls, state reads and restores on the same effect. Only EXPECT is used while the thread runs: a
// failing ASSERT would return with the thread still joinable, and its destructor would then call
// std::terminate.
TEST(Vst3Concurrency, UiThreadCallsBesideProcess) {
    HostedEffect effect(builtModule());
    vst3_abi::IEditController* ctl = effect.controller();
    const std::string saved = effect.state();
    ASSERT_TRUE(effect.start(2, 48000, 256));
    const Planar input = demoInput(2, 0.2);
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        Planar output(2, std::vector<float>(input[0].size()));
        std::vector<float*> in(2), out(2);
        for (int round = 0; !stop.load(); ++round) {
            ParamChanges changes;
            // IDs 0 to 10 and seven values from 0 to 1 go round at coprime periods, so each
            // pairing comes up once in 77 rounds.
            changes.add(static_cast<vst3_abi::ParamID>(round % 11), 17, (round % 7) / 6.0);
            if (round % 13 == 0) changes.add(velmora::vst3::kProgramId, 3, (round % 11) / 10.0);
            changes.add(velmora::vst3::kBypassId, 100, round % 17 == 0 ? 1.0 : 0.0);
            ParamChanges meter;
            // Twenty block positions are reused in turn; the last ends at 19 * 256 + 256 = 5120
            // frames, within the 9600 of 0.2 s at 48 kHz.
            const size_t at = static_cast<size_t>(round % 20) * 256;
            for (size_t c = 0; c < 2; ++c) {
                in[c] = const_cast<float*>(input[c].data()) + at;
                out[c] = output[c].data() + at;
            }
            EXPECT_EQ(effect.process(in, out, 256, &changes, &meter), vst3_abi::kResultOk);
        }
    });
    for (int round = 0; round < 300; ++round) {
        const auto id = static_cast<vst3_abi::ParamID>(round % 12);
        vst3_abi::String128 text{};
        ctl->getParamStringByValue(id, ctl->getParamNormalized(id), text);
        ctl->setParamNormalized(id, (round % 5) / 4.0);
        ctl->getParamNormalized(velmora::vst3::kBypassId);
        if (round % 10 == 0) ctl->setParamNormalized(velmora::vst3::kProgramId, (round % 11) / 10.0);
        // The saved bytes predate both loops, so each restore pulls the parameters back while the
        // audio thread is changing them.
        if (round % 7 == 0) EXPECT_EQ(effect.restore(saved), vst3_abi::kResultOk);
        EXPECT_FALSE(effect.state().empty());
    }
    // The join must come before the end of the scope, as the thread holds references to effect,
    // input and stop.
    stop = true;
    audio.join();
}

}  // namespace
}  // namespace vst3test
