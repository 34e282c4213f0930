// Parameter events inside a block take effect at their sample offsets: the same as splitting the
// block there by hand; a flush without audio applies them as well.
#include <gtest/gtest.h>

#include "tests/support/AutomationPoints.h"
#include "tests/clap/Host.h"

namespace clap_tests {
namespace {

using Point = test_support::AutomationPoint;
constexpr uint32_t kBlock = 512;

// Renders one warm-up block, then a block with `points`: inside it (`split` false) or as the host
// would by hand, in pieces that start at each offset with the events at their start.
Planar renderWith(const std::vector<Point>& points, bool split, const Planar& input) {
    Instance instance;
    EXPECT_TRUE(instance.start(2, 48000, kBlock));
    Planar out(2, std::vector<float>(2 * kBlock));
    auto call = [&](uint32_t from, uint32_t frames, const InputEvents* events) {
        std::vector<float*> in{const_cast<float*>(input[0].data()) + from, const_cast<float*>(input[1].data()) + from};
        std::vector<float*> o{out[0].data() + from, out[1].data() + from};
        EXPECT_EQ(instance.process(in, o, frames, events), CLAP_PROCESS_CONTINUE);
    };
    call(0, kBlock, nullptr);
    if (!split) {
        InputEvents events;
        for (const Point& p : points) {
            const clap_id id = instance.parameterId(p.name);
            events.value(p.offset, id, instance.valueOf(id, p.value));
        }
        call(kBlock, kBlock, &events);
        return out;
    }
    for (const test_support::BlockPiece& piece : test_support::piecesAt(points, static_cast<int>(kBlock))) {
        InputEvents events;
        for (const Point& p : points)
            if (p.offset == piece.start) {
                const clap_id id = instance.parameterId(p.name);
                events.value(0, id, instance.valueOf(id, p.value));
            }
        call(kBlock + piece.start, piece.frames, &events);
    }
    return out;
}

TEST(ClapAutomation, EventsInsideABlockEqualSplittingItThere) {
    const Planar input = demoInput(2, 2.0 * kBlock / 48000);
    test_support::expectPointsActAtTheirOffsets(renderWith, input);
}

TEST(ClapAutomation, AFlushAppliesEventsWithoutProcessing) {
    const Planar input = demoInput(2, 0.05);
    auto run = [&](bool flushFirst) {
        Instance instance;
        const clap_id comp = instance.parameterId("COMP");
        InputEvents events;
        events.value(0, comp, instance.valueOf(comp, "10"));
        if (flushFirst) {
            instance.flush(events);  // inactive: on the main thread
            EXPECT_DOUBLE_EQ(instance.value(comp), 10.0);
        }
        EXPECT_TRUE(instance.start(2, 48000, 512));
        return render(instance, input, 512, flushFirst ? nullptr : &events);
    };
    EXPECT_TRUE(sameBits(run(true), run(false)));
}

}  // namespace
}  // namespace clap_tests
