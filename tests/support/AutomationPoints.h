#pragma once

// Parameter changes inside a block, and the pieces a host would split that block into to apply
// them by hand: what the wrappers' automation tests compare.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace test_support {

struct AutomationPoint {
    const char* name;
    const char* value;  // as the panel shows it
    int offset;         // the frame of the block it applies from
};

// Out of order across parameters, two at one offset, one in the last frame of a 512-frame block.
inline const std::vector<AutomationPoint> kAutomationPoints = {
    {"COMP", "9", 200}, {"MODE", "MID", 100}, {"WET", "2", 333}, {"LEVEL", "6 dB", 333}, {"LEVEL IN", "-6", 511},
};

struct BlockPiece {
    int start;
    int frames;
};

// The block cut at every point's offset, in order.
inline std::vector<BlockPiece> piecesAt(const std::vector<AutomationPoint>& points, int block) {
    std::vector<int> cuts{0, block};
    for (const AutomationPoint& p : points) cuts.push_back(p.offset);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::vector<BlockPiece> pieces;
    for (size_t i = 0; i + 1 < cuts.size(); ++i) pieces.push_back({cuts[i], cuts[i + 1] - cuts[i]});
    return pieces;
}

// `renderWith(points, split, input)` renders a warm-up block and then a block with the points:
// inside it, or split at their offsets by hand. Both must give the same bits, and the offsets must
// matter: the same points at the block's start sound otherwise.
template <class Render>
void expectPointsActAtTheirOffsets(const Render& renderWith, const std::vector<std::vector<float>>& input) {
    const auto sameBits = [](const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b) {
        if (a.size() != b.size()) return false;
        for (size_t c = 0; c < a.size(); ++c)
            if (a[c].size() != b[c].size() || std::memcmp(a[c].data(), b[c].data(), a[c].size() * sizeof(float)))
                return false;
        return true;
    };
    const auto inside = renderWith(kAutomationPoints, false, input);
    EXPECT_TRUE(sameBits(inside, renderWith(kAutomationPoints, true, input)));
    std::vector<AutomationPoint> atStart = kAutomationPoints;
    for (AutomationPoint& p : atStart) p.offset = 0;
    EXPECT_FALSE(sameBits(inside, renderWith(atStart, false, input)));
}

}  // namespace test_support
