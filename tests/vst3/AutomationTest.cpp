// Parameter changes inside a block take effect at their sample offsets: the same as splitting
// the block there by hand.
#include <gtest/gtest.h>

#include "tests/vst3/Fixture.h"

namespace vst3test {
namespace {

struct Point {
    const char* name;
    const char* value;
    int offset;
};

// Out of order across parameters, two at one offset, one in the block's last frame.
const std::vector<Point> kPoints = {
    {"COMP", "9", 200}, {"MODE", "MID", 100}, {"WET", "2", 333}, {"LEVEL", "6", 333}, {"LEVEL IN", "-6", 511},
};
constexpr int kBlock = 512;

// Renders one warm-up block, then a block with `points`: inside it (`split` false) or as the
// host would by hand, in pieces that start at each offset with the changes at their start.
Planar renderWith(const std::vector<Point>& points, bool split, const Planar& input) {
    HostedEffect effect(builtModule());
    EXPECT_TRUE(effect.start(2, 48000, kBlock));
    Planar out(2, std::vector<float>(2 * kBlock));
    auto call = [&](int from, int frames, ParamChanges* changes) {
        std::vector<float*> in{const_cast<float*>(input[0].data()) + from, const_cast<float*>(input[1].data()) + from};
        std::vector<float*> o{out[0].data() + from, out[1].data() + from};
        EXPECT_EQ(effect.process(in, o, frames, changes), vst3_abi::kResultOk);
    };
    call(0, kBlock, nullptr);
    if (!split) {
        ParamChanges changes;
        for (const Point& p : points) {
            const vst3_abi::ParamID id = parameterId(effect.controller(), p.name);
            changes.add(id, p.offset, valueOf(effect.controller(), id, p.value));
        }
        call(kBlock, kBlock, &changes);
        return out;
    }
    std::vector<int> cuts{0, kBlock};
    for (const Point& p : points) cuts.push_back(p.offset);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        ParamChanges changes;
        for (const Point& p : points)
            if (p.offset == cuts[i]) {
                const vst3_abi::ParamID id = parameterId(effect.controller(), p.name);
                changes.add(id, 0, valueOf(effect.controller(), id, p.value));
            }
        call(kBlock + cuts[i], cuts[i + 1] - cuts[i], &changes);
    }
    return out;
}

TEST(Vst3Automation, PointsInsideABlockEqualSplittingItThere) {
    const Planar input = demoInput(2, 2.0 * kBlock / 48000);
    const Planar inside = renderWith(kPoints, false, input);
    EXPECT_TRUE(sameBits(inside, renderWith(kPoints, true, input)));
    // The offsets matter: the same changes at the block's start sound otherwise.
    std::vector<Point> atStart = kPoints;
    for (Point& p : atStart) p.offset = 0;
    EXPECT_FALSE(sameBits(inside, renderWith(atStart, false, input)));
}

TEST(Vst3Automation, AZeroFrameCallFlushesChanges) {
    const Planar input = demoInput(2, 0.05);
    auto run = [&](bool flushFirst) {
        HostedEffect effect(builtModule());
        EXPECT_TRUE(effect.start(2, 48000, 512));
        const vst3_abi::ParamID comp = parameterId(effect.controller(), "COMP");
        ParamChanges changes;
        changes.add(comp, 0, valueOf(effect.controller(), comp, "10"));
        if (flushFirst) {
            EXPECT_EQ(effect.process({nullptr, nullptr}, {nullptr, nullptr}, 0, &changes), vst3_abi::kResultOk);
            EXPECT_DOUBLE_EQ(effect.controller()->getParamNormalized(comp), 1.0);
            return render(effect, input, 512);
        }
        return render(effect, input, 512, &changes);
    };
    EXPECT_TRUE(sameBits(run(true), run(false)));
}

}  // namespace
}  // namespace vst3test
