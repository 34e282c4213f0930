// The stream a VST3 (or CLAP) state is kept in: what is written reads back the same, and every
// kind of damage is refused.
#include <gtest/gtest.h>

#include "wrapper/StateStream.h"

namespace {

using velmora::wrapper::decodeStateStream;
using velmora::wrapper::encodeStateStream;
using velmora::wrapper::StreamState;

// Parameters and name can each be missing independently, and a missing name differs from an empty
// one. The first entry contains zero bytes, so its length of 12 is given explicitly; without it
// the string would end at the first zero.
const StreamState kStates[] = {
    {{std::string("ZAMp\0\0\0\1\x3f\x80\0\0", 12), std::string("Mid Glow")}, false},
    {{std::string("ZAMp", 4), std::nullopt}, true},
    {{std::nullopt, std::string("")}, false},
    {{std::nullopt, std::nullopt}, true},
};

TEST(StateStream, ReadsBackWhatItWrote) {
    for (const StreamState& s : kStates) {
        const auto back = decodeStateStream(encodeStateStream(s));
        ASSERT_TRUE(back);
        // Both sides are optionals, so a missing value that came back as an empty string would
        // fail here.
        EXPECT_EQ(back->unit.parameters, s.unit.parameters);
        EXPECT_EQ(back->unit.name, s.unit.name);
        EXPECT_EQ(back->hostBypass, s.hostBypass);
    }
}

TEST(StateStream, RefusesEveryCutAndEveryFlippedBit) {
    const std::string good = encodeStateStream(kStates[0]);
    // The cuts start at length 0, so the empty stream is covered too.
    for (size_t n = 0; n < good.size(); ++n) EXPECT_FALSE(decodeStateStream(good.substr(0, n))) << "cut at " << n;
    // Flipping a bit inside a stored value or name changes no length, so the decoder can't rely on
    // the structure alone to notice it.
    for (size_t i = 0; i < good.size(); ++i)
        for (int bit = 0; bit < 8; ++bit) {
            std::string b = good;
            b[i] = static_cast<char>(b[i] ^ (1 << bit));
            EXPECT_FALSE(decodeStateStream(b)) << "byte " << i << " bit " << bit;
        }
    EXPECT_FALSE(decodeStateStream(good + "x"));
    // One byte above the limit.
    EXPECT_FALSE(decodeStateStream(std::string(velmora::wrapper::kMaxStateStream + 1, 'V')));
}

}  // namespace
