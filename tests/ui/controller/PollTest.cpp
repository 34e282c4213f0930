/*
 * Each test puts a controller on a real audio unit, changes something behind its back and checks
 * whether the next poll returns true. A true result means there is something new to show, so the
 * tests poll twice: once to see the change and once to see that it was consumed. Controllers start
 * out with everything unseen, which is why build() spends one poll before the change under test.
 * Audio activity is produced by pulling blocks through the unit by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/AudioUnitHost.h"
#include "tests/ui/controller/Panel.h"
#include "ui/update/Generation.h"

using namespace panel_tests;

namespace {

constexpr UInt32 kFrames = 256;

OSStatus silence(void*, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32 frames,
                 AudioBufferList* io) {
    // One pass per channel buffer, each filled with `frames` floats, so the unit's input is
    // defined and zero.
    for (UInt32 c = 0; c < io->mNumberBuffers; ++c)
        std::fill_n(static_cast<float*>(io->mBuffers[c].mData), frames, 0.0f);
    return noErr;
}

// The unit as a host runs it: fed silence, initialized, ready to render blocks.
void prepareToRender(AudioUnit unit) {
    const AURenderCallbackStruct input{&silence, nullptr};
    ASSERT_EQ(AudioUnitSetProperty(unit, kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0, &input,
                                   sizeof input),
              noErr);
    ASSERT_EQ(AudioUnitInitialize(unit), noErr);
}

// The ASSERT in this helper only returns from the helper; the calling test carries on after a
// failed render.
void renderBlock(AudioUnit unit) {
    std::vector<float> left(kFrames), right(kFrames);
    // AudioBufferList declares a single trailing buffer, so this struct reproduces its layout with
    // room for two. Each channel has its own buffer of 256 x 4 = 1024 bytes.
    struct {
        UInt32 count;
        AudioBuffer buffers[2];
    } list{2, {{1, kFrames * 4, left.data()}, {1, kFrames * 4, right.data()}}};
    AudioUnitRenderActionFlags flags = 0;
    AudioTimeStamp time{};
    ASSERT_EQ(AudioUnitRender(unit, &flags, &time, 0, kFrames, reinterpret_cast<AudioBufferList*>(&list)), noErr);
}

void setBypass(AudioUnit unit, UInt32 on) {
    ASSERT_EQ(AudioUnitSetProperty(unit, kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0, &on, sizeof on),
              noErr);
}

// A panel tracking DRY through a knob and LEVEL through the watch list, settled by one poll.
void build(Panel& panel) {
    panel->controls.push_back(knob(kDry, {300.0, 300.0}, 62.0, 0.0f, 10.0f, 10.0f));
    panel->watched = {{kLevel, 0.0f}};
    panel->poll();
}

}  // namespace

TEST(PanelPoll, TheFirstPollReportsAndAQuietUnitThenReportsNothing) {
    Panel panel;
    panel->controls.push_back(knob(kDry, {300.0, 300.0}, 62.0, 0.0f, 10.0f, 10.0f));
    EXPECT_TRUE(panel->poll()) << "a fresh controller has seen no update generation and no values";
    EXPECT_FLOAT_EQ(panel->controls[0].value, 10.0f);
    EXPECT_FALSE(panel->audioActive) << "nothing has been rendered";
    EXPECT_FALSE(panel->poll());
    EXPECT_FALSE(panel->poll());
}

TEST(PanelPoll, BypassReportsOneChangeAndThenNone) {
    Panel panel;
    prepareToRender(panel.unit);
    build(panel);
    // Polled straight after a block, well inside the activity window.
    renderBlock(panel.unit);
    // The result is ignored because this poll only brings audioActive up to date before the bypass
    // is switched on.
    panel->poll();
    ASSERT_TRUE(panel->audioActive);

    setBypass(panel.unit, 1);
    renderBlock(panel.unit);  // a bypassed block does not count as processing
    EXPECT_TRUE(panel->poll()) << "audio stopped";
    EXPECT_FALSE(panel->audioActive);
    EXPECT_FALSE(panel->poll()) << "still bypassed, nothing new";
    renderBlock(panel.unit);
    EXPECT_FALSE(panel->poll()) << "bypassed blocks change nothing";

    setBypass(panel.unit, 0);
    renderBlock(panel.unit);
    EXPECT_TRUE(panel->poll()) << "audio flows again";
    EXPECT_TRUE(panel->audioActive);
}

// Controls are compared exactly, so 10 to 9.999 counts. Watched values need a move of more than
// 0.01: from 0, 0.02 is reported and 0.005 is not.
TEST(PanelPoll, ValueChangesReportExactlyForControlsAndBeyondAHundredthForWatchedOnes) {
    struct Case {
        const char* why;
        std::uint32_t param;
        float to;
        bool reported;
    } cases[] = {
        {"a control's parameter, any change", kDry, 9.999f, true},
        {"a control's parameter, same value", kDry, 10.0f, false},
        {"a watched parameter, by 0.02", kLevel, 0.02f, true},
        {"a watched parameter, by 0.005", kLevel, 0.005f, false},
        {"an untracked parameter", kWet, 7.0f, false},
    };
    for (const Case& c : cases) {
        // A new panel per case restarts from DRY 10 and LEVEL 0, so no case inherits the value set
        // by the one before.
        Panel panel;
        build(panel);
        setUnitValue(panel.unit, c.param, c.to);
        EXPECT_EQ(panel->poll(), c.reported) << c.why;
        EXPECT_FALSE(panel->poll()) << c.why << ": reported once";
    }
}

TEST(PanelPoll, APanelKnowsValuesFromWatchedEntriesThenControlsThenTheUnit) {
    Panel panel;
    build(panel);
    setUnitValue(panel.unit, kLevel, -3.0f);
    setUnitValue(panel.unit, kWet, 7.0f);
    // This poll copies LEVEL's -3 into the watched entry. WET is in neither list, so its 7 has to
    // be read from the unit.
    panel->poll();
    panel->controls[0].value = 4.0f;  // the panel's own idea, not yet sent
    EXPECT_FLOAT_EQ(panel->paramValue(kLevel), -3.0f);
    EXPECT_FLOAT_EQ(panel->paramValue(kDry), 4.0f);
    EXPECT_FLOAT_EQ(panel->paramValue(kWet), 7.0f);
    EXPECT_FLOAT_EQ(panel->paramValue(99), 0.0f) << "a failed read";
}

TEST(PanelPoll, AFreshUpdateGenerationRepaintsOnceAndThePollHookAddsItsOwnReasons) {
    Panel panel;
    build(panel);
    // The counter is shared by the whole process and is never put back; build() has already
    // absorbed whatever value it had.
    ++zam::ui::update::generation();
    EXPECT_TRUE(panel->poll());
    EXPECT_FALSE(panel->poll());

    int hookCalls = 0;
    // The hook asks for a repaint on its second call only. Since no value moves, the true result
    // of the second poll can come only from the hook, and the count of 2 shows one call per poll.
    panel->onPoll = [&](PanelController&) { return ++hookCalls == 2; };
    EXPECT_FALSE(panel->poll());
    EXPECT_TRUE(panel->poll());
    EXPECT_EQ(hookCalls, 2);
}
