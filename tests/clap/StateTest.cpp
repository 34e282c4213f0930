// State as a CLAP host keeps it: saved in one instance, restored in another, rendering the same;
// the stream every opaque-stream format writes; damaged or foreign streams refused, nothing changed.
#include <gtest/gtest.h>

#include <thread>

#include "clap/ParameterIds.h"
#include "tests/clap/Host.h"
#include "wrapper/StateStream.h"

namespace clap_tests {
namespace {

// An instance with a preset, values changed and bypass on, all through events as a host sends them.
void configure(Instance& instance, bool bypass) {
    // The program comes first because it sets the unit's parameters: sent later, it would
    // overwrite COMP and HIGH FREQ. The rising times keep the list in the order CLAP demands of
    // input events.
    InputEvents events;
    events.value(0, velmora::clap::kProgramId, instance.valueOf(velmora::clap::kProgramId, "Radio Front"));
    events.value(1, instance.parameterId("COMP"), 8.5);
    events.value(2, instance.parameterId("HIGH FREQ"), instance.valueOf(instance.parameterId("HIGH FREQ"), "13 kHz"));
    events.value(3, velmora::clap::kBypassId, bypass ? 1 : 0);
    instance.flush(events);
}

TEST(ClapState, RestoresInAnotherInstanceAndRendersTheSame) {
    Instance saved;
    configure(saved, false);
    const std::string bytes = saved.state();
    ASSERT_FALSE(bytes.empty());

    Instance restored;
    // Guards the checks below: if a fresh instance already gave these bytes, a restore that did
    // nothing would pass them.
    ASSERT_NE(restored.state(), bytes) << "a fresh instance differs";
    ASSERT_TRUE(restored.restore(bytes));
    EXPECT_EQ(restored.state(), bytes);
    // One rescan for the whole state, not one for each parameter that changed.
    EXPECT_EQ(restored.host().rescans, 1) << "the host is told to read the values again";
    // COMP and HIGH FREQ were set by events of their own after the program; MODE and LEVEL were
    // not, so both kinds of value are covered.
    for (const char* name : {"COMP", "HIGH FREQ", "MODE", "LEVEL"})
        EXPECT_EQ(restored.value(restored.parameterId(name)), saved.value(saved.parameterId(name))) << name;

    const Planar input = demoInput(2, 0.3);
    ASSERT_TRUE(saved.start(2, 48000, 256));
    ASSERT_TRUE(restored.start(2, 48000, 256));
    // Both instances start only after their parameters are in place and render the same input
    // once, so any difference in the bits comes from the state.
    EXPECT_TRUE(sameBits(render(saved, input, 256), render(restored, input, 256)));
}

TEST(ClapState, IsTheSharedStreamWithTheHostsBypass) {
    for (bool bypass : {false, true}) {
        Instance instance;
        configure(instance, bypass);
        const std::string bytes = instance.state();
        const auto decoded = velmora::wrapper::decodeStateStream(bytes);
        ASSERT_TRUE(decoded) << "the stream of the other formats";
        EXPECT_EQ(decoded->hostBypass, bypass);
        // Encoding what was decoded must give the same bytes, so decoding loses nothing the stream
        // holds.
        EXPECT_EQ(velmora::wrapper::encodeStateStream(*decoded), bytes);
        Instance other;
        ASSERT_TRUE(other.restore(bytes));
        // Bypass is off by default, so the true case is the one that shows restore setting it.
        EXPECT_EQ(other.value(velmora::clap::kBypassId), bypass ? 1.0 : 0.0);
    }
}

TEST(ClapState, HostileStreamsAreRefusedAndChangeNothing) {
    Instance source;
    configure(source, true);
    const std::string good = source.state();
    // Returns a copy of the same length with one byte changed. XOR with a nonzero mask always
    // alters the byte: 0x56, for example, becomes 0x17.
    auto flipped = [&](size_t at) {
        std::string s = good;
        s[at] = static_cast<char>(s[at] ^ 0x41);
        return s;
    };
    // Several cases keep the good stream whole or nearly so, leaving one thing wrong at a time.
    // The last adds the full permitted size to it, so its length is over the limit however long
    // the good stream is.
    const struct {
        const char* why;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() / 2)},
        {"one byte short", good.substr(0, good.size() - 1)},
        {"a byte more", good + "x"},
        {"another tag", flipped(0)},
        {"damage inside", flipped(good.size() / 2)},
        {"text", "<?xml version=\"1.0\"?><plist></plist>"},
        {"larger than any state", good + std::string(velmora::wrapper::kMaxStateStream, 'V')},
    };
    // One instance takes all the cases in turn and holds defaults, unlike the source with its
    // preset and bypass, so even a partly applied stream would show in its state.
    Instance instance;
    const std::string before = instance.state();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(instance.restore(c.bytes));
        EXPECT_EQ(instance.state(), before);
    }
    EXPECT_EQ(instance.host().rescans, 0);
}

TEST(ClapState, StaysOnTheMainThread) {
    Instance instance;
    // Both start with values the test does not expect, so it passes only if the thread has written
    // them. The join makes those writes visible here.
    std::string bytes = "unset";
    bool loaded = true;
    std::thread([&] {
        bytes = instance.state();
        loaded = instance.restore(instance.state());
    }).join();
    EXPECT_EQ(bytes, "") << "a save off the main thread is refused";
    EXPECT_FALSE(loaded);
    // The refusal itself must not call the host from the wrong thread either.
    EXPECT_EQ(instance.host().wrongThreadCalls, 0);
}

}  // namespace
}  // namespace clap_tests
