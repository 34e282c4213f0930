// State: what one instance saves, another restores and renders identically; damaged, cut,
// oversized or foreign streams are refused and change nothing.
#include <gtest/gtest.h>

#include "tests/vst3/Fixture.h"

namespace vst3test {
namespace {

// An instance with a preset, changed values and host bypass set through its parameter changes.
std::string configuredState(bool bypass) {
    // Calls with false and true differ only in the host bypass, so both tests start from the same
    // preset and values.
    HostedEffect effect(builtModule());
    EXPECT_TRUE(effect.start(2, 48000, 256));
    vst3_abi::IEditController* ctl = effect.controller();
    ParamChanges changes;
    changes.add(velmora::vst3::kProgramId, 0, valueOf(ctl, velmora::vst3::kProgramId, "Mid Glow"));
    const vst3_abi::ParamID comp = parameterId(ctl, "COMP");
    changes.add(comp, 0, valueOf(ctl, comp, "7.25"));
    const vst3_abi::ParamID high = parameterId(ctl, "HIGH FREQ");
    // This is the highest step of HIGH FREQ, which is why the restoring test can expect exactly
    // 1.0 for it.
    changes.add(high, 0, valueOf(ctl, high, "13 kHz"));
    if (bypass) changes.add(velmora::vst3::kBypassId, 0, 1.0);
    // The changes travel with the audio, so a short render has to run before state() is read. The
    // rendered samples themselves are thrown away.
    render(effect, demoInput(2, 0.01), 256, &changes);
    return effect.state();
}

TEST(Vst3State, RestoresInAnotherInstanceAndRendersIdentically) {
    const std::string saved = configuredState(false);
    const Planar input = demoInput(2, 0.3);
    Planar outputs[2];
    // Each pass builds its own instance from the same bytes, so nothing but the saved state can
    // make the two outputs agree.
    for (Planar& out : outputs) {
        HostedEffect effect(builtModule());
        // The state is restored before start(), so the audio that follows has to run with values
        // set while the effect was not yet started.
        ASSERT_EQ(effect.restore(saved), vst3_abi::kResultOk);
        EXPECT_EQ(effect.state(), saved);  // bit-exact round trip
        vst3_abi::IEditController* ctl = effect.controller();
        // The expected value comes from the controller's own reading of the text "7.25", so the
        // test does not need to know the parameter's range.
        EXPECT_DOUBLE_EQ(ctl->getParamNormalized(parameterId(ctl, "COMP")),
                         valueOf(ctl, parameterId(ctl, "COMP"), "7.25"));
        EXPECT_DOUBLE_EQ(ctl->getParamNormalized(parameterId(ctl, "HIGH FREQ")), 1.0);
        ASSERT_TRUE(effect.start(2, 48000, 512));
        out = render(effect, input, 512);
    }
    EXPECT_TRUE(sameBits(outputs[0], outputs[1]));
    // Two instances that both ignored the state would also match each other. Comparing with an
    // instance left at its defaults rules that out.
    HostedEffect fresh(builtModule());
    ASSERT_TRUE(fresh.start(2, 48000, 512));
    EXPECT_FALSE(sameBits(outputs[0], render(fresh, input, 512))) << "the state made no difference";
}

// The saved state holds the preset and the changed values as well as the bypass, so an output
// equal to the input shows that the bypass wins over all of them.
TEST(Vst3State, KeepsTheHostBypass) {
    const std::string saved = configuredState(true);
    HostedEffect effect(builtModule());
    ASSERT_EQ(effect.restore(saved), vst3_abi::kResultOk);
    EXPECT_EQ(effect.controller()->getParamNormalized(velmora::vst3::kBypassId), 1.0);
    ASSERT_TRUE(effect.start(2, 48000, 512));
    const Planar input = demoInput(2, 0.1);
    EXPECT_TRUE(sameBits(render(effect, input, 512), input)) << "bypass passes the input bit for bit";
}

// One way to spoil a stream. The function gets a good stream and returns the spoiled copy; it is a
// plain function pointer, so the lambdas in the table can't capture anything.
struct Hostile {
    const char* why;
    std::string (*make)(const std::string& good);
};

const Hostile kHostile[] = {
    {"empty", [](const std::string&) { return std::string(); }},
    {"cut after the tag", [](const std::string& g) { return g.substr(0, 4); }},
    {"cut in the middle", [](const std::string& g) { return g.substr(0, g.size() / 2); }},
    {"last byte missing", [](const std::string& g) { return g.substr(0, g.size() - 1); }},
    {"one byte more", [](const std::string& g) { return g + '\0'; }},
    {"a value's byte flipped",
     [](const std::string& g) {
         std::string b = g;
         // Flips one bit and keeps the length, so a size check alone can't catch this case. The
         // stream must be longer than 20 bytes.
         b[20] ^= 0x40;
         return b;
     }},
    {"another tag",
     [](const std::string& g) {
         std::string b = g;
         b[0] = 'X';
         return b;
     }},
    {"another version",
     [](const std::string& g) {
         std::string b = g;
         // The tag in the first four bytes stays intact, so the refusal has to come from what
         // follows it.
         b[7] = 2;
         return b;
     }},
    {"oversized", [](const std::string& g) { return g + std::string(70 * 1024, 'A'); }},
    {"foreign bytes", [](const std::string&) { return std::string("<?xml version=\"1.0\"?><plist/>"); }},
};

TEST(Vst3State, RefusesHostileStreamsAndStaysAsItWas) {
    const std::string good = configuredState(false);
    // One instance takes all the streams in turn, so anything a refused stream left behind would
    // still be there for the checks after it.
    HostedEffect effect(builtModule());
    ASSERT_EQ(effect.restore(good), vst3_abi::kResultOk);
    vst3_abi::IEditController* ctl = effect.controller();
    const double comp = ctl->getParamNormalized(parameterId(ctl, "COMP"));
    for (const Hostile& h : kHostile) {
        SCOPED_TRACE(h.why);
        EXPECT_EQ(effect.restore(h.make(good)), vst3_abi::kResultFalse);
        // Comparing the whole state shows that no part of a refused stream was applied before the
        // damage was found.
        EXPECT_EQ(effect.state(), good);
        // The controller's value is checked as well as the component's state, because a host reads
        // parameters from the controller.
        EXPECT_EQ(ctl->getParamNormalized(parameterId(ctl, "COMP")), comp);
    }
    // A null stream is a wrong call rather than damaged data, so it gets a different result code
    // from the streams above.
    EXPECT_EQ(effect.component()->setState(nullptr), vst3_abi::kInvalidArgument);
    EXPECT_EQ(effect.component()->getState(nullptr), vst3_abi::kInvalidArgument);
}

}  // namespace
}  // namespace vst3test
