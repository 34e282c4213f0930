// The tail the host is told covers the filters' ring-out, and is not much longer: an impulse's
// response has fallen below -120 dB by its end on every factory preset, and the longest ring-out
// reaches past half of it.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/vst3/Fixture.h"

namespace vst3test {
namespace {

constexpr int kRate = 48000;
constexpr size_t kImpulseAt = 4800;

// The last frame after the impulse where it still makes a difference of more than -120 dB.
size_t ringOut(int preset) {
    Planar impulse(1, std::vector<float>(kRate, 0.0f));
    impulse[0][kImpulseAt] = 1.0f;
    const Planar silence(1, std::vector<float>(kRate, 0.0f));
    Planar out[2];
    for (int i = 0; i < 2; ++i) {
        HostedEffect effect(builtModule());
        EXPECT_TRUE(effect.start(1, kRate, 512));
        ParamChanges changes;
        changes.add(velmora::vst3::kProgramId, 0, preset / 10.0);
        out[i] = render(effect, i == 0 ? impulse : silence, 512, &changes);
    }
    size_t last = 0;
    for (size_t f = kImpulseAt; f < out[0][0].size(); ++f)
        if (std::fabs(out[0][0][f] - out[1][0][f]) > 1e-6f) last = f - kImpulseAt;
    return last;
}

TEST(Vst3Tail, CoversTheFiltersRingOut) {
    HostedEffect effect(builtModule());
    ASSERT_TRUE(effect.start(1, kRate, 512));
    const size_t tail = effect.processor()->getTailSamples();
    ASSERT_GT(tail, 0u);
    ASSERT_LT(tail + kImpulseAt, static_cast<size_t>(kRate));
    size_t longest = 0;
    for (int preset = 0; preset < 11; ++preset) {
        const size_t r = ringOut(preset);
        EXPECT_LE(r, tail) << "preset " << preset;
        longest = std::max(longest, r);
    }
    EXPECT_GT(longest, tail / 2);
}

}  // namespace
}  // namespace vst3test
