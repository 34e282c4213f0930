// Parameter changes inside a block take effect at their sample offsets: the same as splitting
// the block there by hand.
#include <gtest/gtest.h>

#include "tests/support/AutomationPoints.h"
#include "tests/vst3/Fixture.h"

namespace vst3test {
namespace {

using Point = test_support::AutomationPoint;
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
    for (const test_support::BlockPiece& piece : test_support::piecesAt(points, static_cast<int>(kBlock))) {
        ParamChanges changes;
        for (const Point& p : points)
            if (p.offset == piece.start) {
                const vst3_abi::ParamID id = parameterId(effect.controller(), p.name);
                changes.add(id, 0, valueOf(effect.controller(), id, p.value));
            }
        call(kBlock + piece.start, piece.frames, &changes);
    }
    return out;
}

TEST(Vst3Automation, PointsInsideABlockEqualSplittingItThere) {
    const Planar input = demoInput(2, 2.0 * kBlock / 48000);
    test_support::expectPointsActAtTheirOffsets(renderWith, input);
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
