// Parameter events inside a block take effect at their sample offsets: the same as splitting the
// block there by hand; a flush without audio applies them as well.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/clap/Host.h"

namespace clap_tests {
namespace {

struct Point {
    const char* name;
    const char* value;
    uint32_t offset;
};

// Across parameters, two at one offset, one in the block's last frame.
const std::vector<Point> kPoints = {
    {"MODE", "MID", 100}, {"COMP", "9", 200}, {"WET", "2", 333}, {"LEVEL", "6 dB", 333}, {"LEVEL IN", "-6", 511},
};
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
    std::vector<uint32_t> cuts{0, kBlock};
    for (const Point& p : points) cuts.push_back(p.offset);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        InputEvents events;
        for (const Point& p : points)
            if (p.offset == cuts[i]) {
                const clap_id id = instance.parameterId(p.name);
                events.value(0, id, instance.valueOf(id, p.value));
            }
        call(kBlock + cuts[i], cuts[i + 1] - cuts[i], &events);
    }
    return out;
}

TEST(ClapAutomation, EventsInsideABlockEqualSplittingItThere) {
    const Planar input = demoInput(2, 2.0 * kBlock / 48000);
    const Planar inside = renderWith(kPoints, false, input);
    EXPECT_TRUE(sameBits(inside, renderWith(kPoints, true, input)));
    // The offsets matter: the same events at the block's start sound otherwise.
    std::vector<Point> atStart = kPoints;
    for (Point& p : atStart) p.offset = 0;
    EXPECT_FALSE(sameBits(inside, renderWith(atStart, false, input)));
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
