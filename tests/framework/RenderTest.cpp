/*
 * Renders through the host-side AudioUnit calls and checks the argument checks, notifications,
 * input pull, processing and MIDI delivery of a block. The fixture opens an effect whose input
 * callback writes 1.0 on the left and 2.0 on the right; the test unit halves them, so the output
 * values show which path the audio took. Many tests also read the unit's counters and logs through
 * object(). A unit must be initialized before it renders, and notifications and events are set up
 * before the render they should affect.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/AudioUnitHost.h"
#include "platform/FloatingPoint.h"
#include "tests/framework/TestUnits.h"

namespace {

// Has the memory layout of an AudioBufferList with two buffers, because the API struct declares
// room for one and expects the rest to follow. The cast in get() needs count to stay first. The
// buffers start zeroed, so a null mData asks the unit to supply the memory.
struct StereoList {
    UInt32 count = 2;
    AudioBuffer buffers[2] = {};
    AudioBufferList* get() { return reinterpret_cast<AudioBufferList*>(this); }
};

// Fills every pulled channel with 1.0, counts pulls; can be told to fail.
struct Source {
    int pulls = 0;
    OSStatus result = noErr;
    // Where the last pull wrote, one pointer per channel; compared with the output pointers to
    // prove in-place processing.
    std::vector<float*> seen;
    static OSStatus pull(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32 frames,
                         AudioBufferList* io) {
        auto* self = static_cast<Source*>(refCon);
        ++self->pulls;
        self->seen.clear();
        for (UInt32 c = 0; c < io->mNumberBuffers; ++c) {
            auto* p = static_cast<float*>(io->mBuffers[c].mData);
            self->seen.push_back(p);
            // Channel c gets 1 + c, so swapped channels would show. The samples are written even
            // when result is an error.
            for (UInt32 i = 0; i < frames; ++i) p[i] = 1.0f + c;
        }
        return self->result;
    }
};

struct Notes {
    std::vector<AudioUnitRenderActionFlags> flags;
    bool ftzDuringPost = false;
    static OSStatus note(void* refCon, AudioUnitRenderActionFlags* flags, const AudioTimeStamp*, UInt32, UInt32,
                         AudioBufferList*) {
        auto* self = static_cast<Notes*>(refCon);
        self->flags.push_back(*flags);
        *flags = 0;  // must not reach the next procedure or the caller
        return noErr;
    }
};

class Render : public ::testing::Test {
  protected:
    void SetUp() override {
        AURenderCallbackStruct cb{&Source::pull, &source};
        // Scope 1 is the input scope and element 0 its first bus. Without the callback a render
        // would have no input.
        ASSERT_EQ(AudioUnitSetProperty(t.unit, kAudioUnitProperty_SetRenderCallback, 1, 0, &cb, sizeof cb), noErr);
    }
    OSStatus render(UInt32 frames, StereoList& list, UInt32 bus = 0, AudioUnitRenderActionFlags* flags = nullptr) {
        AudioTimeStamp ts{};
        ts.mSampleTime = 1234;
        return AudioUnitRender(t.unit, flags, &ts, bus, frames, list.get());
    }
    OpenedTestUnit t{kAudioUnitType_Effect};
    Source source;
};

}  // namespace

// The empty log shows that the refusals come before the pre-render notification. It has to be read
// before the accepted render at the end, which does notify.
TEST_F(Render, ChecksComeFirstAndNotifyNobody) {
    Notes notes;
    AudioUnitAddRenderNotify(t.unit, &Notes::note, &notes);
    StereoList list;
    EXPECT_EQ(render(64, list), kAudioUnitErr_Uninitialized);
    ASSERT_EQ(AudioUnitInitialize(t.unit), noErr);
    EXPECT_EQ(render(64, list, 1), kAudioUnitErr_InvalidElement);
    EXPECT_EQ(render(4097, list), kAudioUnitErr_TooManyFramesToProcess);
    EXPECT_EQ(AudioUnitRender(t.unit, nullptr, nullptr, 0, 64, list.get()), paramErr);
    AudioTimeStamp ts{};
    EXPECT_EQ(AudioUnitRender(t.unit, nullptr, &ts, 0, 64, nullptr), paramErr);
    list.count = 1;
    EXPECT_EQ(render(64, list), kAudioUnitErr_FormatNotSupported);
    EXPECT_TRUE(notes.flags.empty());
    list.count = 2;
    EXPECT_EQ(render(4096, list), noErr);
    EXPECT_EQ(t.object().lastTimeStamp.mSampleTime, 1234.0);
}

// Two listeners are needed because Notes clears the word it is handed: if they shared one, the
// second would log 0 instead of the caller's flags.
TEST_F(Render, NotificationsSeePreAndPostWithTheirOwnFlagWords) {
    Notes first, second;
    AudioUnitAddRenderNotify(t.unit, &Notes::note, &first);
    AudioUnitAddRenderNotify(t.unit, &Notes::note, &second);
    ASSERT_EQ(AudioUnitInitialize(t.unit), noErr);
    StereoList list;
    AudioUnitRenderActionFlags flags = 0x10;
    ASSERT_EQ(render(32, list, 0, &flags), noErr);
    EXPECT_EQ(flags, 0x10u);
    // With the standard values 4 for pre and 8 for post, the caller's 0x10 becomes 0x14 and then
    // 0x18.
    const std::vector<AudioUnitRenderActionFlags> expected = {0x10 | kAudioUnitRenderAction_PreRender,
                                                              0x10 | kAudioUnitRenderAction_PostRender};
    EXPECT_EQ(first.flags, expected);
    EXPECT_EQ(second.flags, expected);
}

TEST_F(Render, FailedPullIsReportedAndKeepsTheMidiQueue) {
    OpenedTestUnit unconnected(kAudioUnitType_MusicEffect);
    Notes notes;
    AudioUnitAddRenderNotify(unconnected.unit, &Notes::note, &notes);
    ASSERT_EQ(AudioUnitInitialize(unconnected.unit), noErr);
    // Must still be queued after the failed render, since the block it belongs to was not
    // processed.
    MusicDeviceMIDIEvent(unconnected.unit, 0x90, 1, 1, 0);
    StereoList list;
    AudioTimeStamp ts{};
    EXPECT_EQ(AudioUnitRender(unconnected.unit, nullptr, &ts, 0, 16, list.get()), kAudioUnitErr_NoConnection);
    // The post call comes even after a failure, with an error bit added so that a listener can
    // tell.
    const std::vector<AudioUnitRenderActionFlags> expected = {
        kAudioUnitRenderAction_PreRender, kAudioUnitRenderAction_PostRender | kAudioUnitRenderAction_PostRenderError};
    EXPECT_EQ(notes.flags, expected);
    EXPECT_EQ(unconnected.object().midiCount, 1u);
    EXPECT_EQ(unconnected.object().subBlockCount, 0u);

    ASSERT_EQ(AudioUnitInitialize(t.unit), noErr);
    source.result = -1234;
    EXPECT_EQ(render(16, list), -1234);
}

TEST_F(Render, NullBuffersGetInputInPlaceOrScratchAndHostBuffersAreKept) {
    ASSERT_EQ(AudioUnitInitialize(t.unit), noErr);
    StereoList list;
    ASSERT_EQ(render(64, list), noErr);
    EXPECT_EQ(list.buffers[0].mData, source.seen[0]);
    EXPECT_EQ(list.buffers[1].mData, source.seen[1]);
    EXPECT_EQ(static_cast<float*>(list.buffers[1].mData)[10], 1.0f);  // 2.0 halved, in place
    EXPECT_EQ(list.buffers[0].mDataByteSize, 256u);

    const UInt32 off = 0;
    AudioUnitSetProperty(t.unit, kAudioUnitProperty_InPlaceProcessing, 0, 0, &off, 4);
    StereoList scratch;
    ASSERT_EQ(render(64, scratch), noErr);
    EXPECT_EQ(scratch.buffers[0].mData, t.object().outputBuffer.data());
    // The scratch memory holds the channels one after the other, spaced by the maximum block of
    // 4096 samples, not by the 64 rendered.
    EXPECT_EQ(scratch.buffers[1].mData, t.object().outputBuffer.data() + 4096);

    std::vector<float> mine(64, -7.0f), mine2(64, -7.0f);
    StereoList host;
    host.buffers[0] = {1, 256, mine.data()};
    host.buffers[1] = {1, 256, mine2.data()};
    ASSERT_EQ(render(64, host), noErr);
    EXPECT_EQ(host.buffers[0].mData, mine.data());
    EXPECT_EQ(mine[0], 0.5f);
}

// The values 1.0 and 2.0 arriving unhalved show that the input was copied channel by channel and
// process was not called.
TEST_F(Render, BypassCopiesInputAndDoesNotCount) {
    ASSERT_EQ(AudioUnitInitialize(t.unit), noErr);
    const UInt32 on = 1;
    AudioUnitSetProperty(t.unit, kAudioUnitProperty_BypassEffect, 0, 0, &on, 4);
    std::vector<float> l(32, 0.0f), r(32, 0.0f);
    StereoList list;
    list.buffers[0] = {1, 128, l.data()};
    list.buffers[1] = {1, 128, r.data()};
    ASSERT_EQ(render(32, list), noErr);
    EXPECT_EQ(l, std::vector<float>(32, 1.0f));
    EXPECT_EQ(r, std::vector<float>(32, 2.0f));
    EXPECT_EQ(t.object().renderCount.load(), 0u);
    EXPECT_EQ(t.object().subBlockCount, 0u);
}

// Reset and bypass turned off may come from any thread: the calling thread only asks, and the
// render thread clears the running state once, before the next block it processes.
TEST_F(Render, ResetAndBypassOffAreCarriedOutOnceByTheNextRender) {
    ASSERT_EQ(AudioUnitInitialize(t.unit), noErr);
    const int initial = t.object().resets;
    std::vector<float> l(32), r(32);
    StereoList list;
    list.buffers[0] = {1, 128, l.data()};
    list.buffers[1] = {1, 128, r.data()};

    ASSERT_EQ(AudioUnitReset(t.unit, 0, 0), noErr);
    // A second request before any render merges with the first: the next render adds one reset,
    // not two.
    ASSERT_EQ(AudioUnitReset(t.unit, 0, 0), noErr);
    EXPECT_EQ(t.object().resets, initial);
    ASSERT_EQ(render(32, list), noErr);
    EXPECT_EQ(t.object().resets, initial + 1);
    ASSERT_EQ(render(32, list), noErr);
    EXPECT_EQ(t.object().resets, initial + 1);

    const UInt32 on = 1, off = 0;
    ASSERT_EQ(AudioUnitSetProperty(t.unit, kAudioUnitProperty_BypassEffect, 0, 0, &on, 4), noErr);
    ASSERT_EQ(AudioUnitSetProperty(t.unit, kAudioUnitProperty_BypassEffect, 0, 0, &off, 4), noErr);
    EXPECT_EQ(t.object().resets, initial + 1);
    ASSERT_EQ(render(32, list), noErr);
    EXPECT_EQ(t.object().resets, initial + 2);

    // A request pending at Initialize is answered there, not again by the next render.
    ASSERT_EQ(AudioUnitReset(t.unit, 0, 0), noErr);
    AudioUnitUninitialize(t.unit);
    ASSERT_EQ(AudioUnitInitialize(t.unit), noErr);
    // Read after Initialize, so a reset made there is already counted and the render must add
    // none.
    const int afterInitialize = t.object().resets;
    ASSERT_EQ(render(32, list), noErr);
    EXPECT_EQ(t.object().resets, afterInitialize);
}

TEST_F(Render, ZeroFramesStillRunsAndCounts) {
    ASSERT_EQ(AudioUnitInitialize(t.unit), noErr);
    StereoList list;
    ASSERT_EQ(render(0, list), noErr);
    EXPECT_EQ(t.object().renderCount.load(), 1u);
}

TEST_F(Render, FlushToZeroHoldsDuringProcessingAndIsRestoredAfter) {
    ASSERT_EQ(AudioUnitInitialize(t.unit), noErr);
    ASSERT_FALSE(zam::platform::flushToZeroEnabled());
    bool seenInside = false;
    // Has no captures, so it converts to a plain callback pointer; the result variable comes in
    // through the first argument instead.
    auto probe = [](void* seen, AudioUnitRenderActionFlags* flags, const AudioTimeStamp*, UInt32, UInt32,
                    AudioBufferList*) {
        // Looks at the post call alone, which comes after processing but before the mode is put
        // back.
        if (*flags & kAudioUnitRenderAction_PostRender) *static_cast<bool*>(seen) = zam::platform::flushToZeroEnabled();
        return OSStatus{noErr};
    };
    AudioUnitAddRenderNotify(t.unit, probe, &seenInside);
    StereoList list;
    ASSERT_EQ(render(8, list), noErr);
    EXPECT_TRUE(seenInside);
    EXPECT_FALSE(zam::platform::flushToZeroEnabled());
    source.result = -1;
    render(8, list);
    EXPECT_FALSE(zam::platform::flushToZeroEnabled()) << "restored on the error exit too";
}

// Events are queued out of time order, with data1 as a label: 1 at 100, 2 at 0, 3 at 100, 4 at 50,
// 5 at 300. Events 1 and 3 share a frame and must keep their queue order.
TEST(RenderMidi, EventsSplitTheBlockInStableOffsetOrder) {
    OpenedTestUnit t(kAudioUnitType_MusicEffect);
    Source source;
    AURenderCallbackStruct cb{&Source::pull, &source};
    AudioUnitSetProperty(t.unit, kAudioUnitProperty_SetRenderCallback, 1, 0, &cb, sizeof cb);
    ASSERT_EQ(AudioUnitInitialize(t.unit), noErr);
    MusicDeviceMIDIEvent(t.unit, 0x90, 1, 0, 100);
    MusicDeviceMIDIEvent(t.unit, 0x90, 2, 0, 0);
    MusicDeviceMIDIEvent(t.unit, 0x90, 3, 0, 100);
    MusicDeviceMIDIEvent(t.unit, 0x90, 4, 0, 50);
    MusicDeviceMIDIEvent(t.unit, 0x90, 5, 0, 300);
    StereoList list;
    AudioTimeStamp ts{};
    ASSERT_EQ(AudioUnitRender(t.unit, nullptr, &ts, 0, 256, list.get()), noErr);
    const TestUnit& u = t.object();
    ASSERT_EQ(u.deliveredCount, 5u);
    const uint8_t order[] = {2, 4, 1, 3, 5};
    const unsigned atFrame[] = {0, 50, 100, 100, 256};  // the late event after the last frame
    for (unsigned i = 0; i < 5; ++i) {
        EXPECT_EQ(u.delivered[i].data1, order[i]) << i;
        EXPECT_EQ(u.deliveredAtFrame[i], atFrame[i]) << i;
    }
    // Cuts at 50 and 100 divide 256 frames into 50, 50 and 156. The event at 0 needs no cut and
    // the one at 300 lies beyond the block, so neither makes an empty sub-block.
    ASSERT_EQ(u.subBlockCount, 3u);
    EXPECT_EQ(u.subBlocks[0].frames, 50u);
    EXPECT_EQ(u.subBlocks[1].frames, 50u);
    EXPECT_EQ(u.subBlocks[2].frames, 156u);
    EXPECT_EQ(u.midiCount, 0u);

    MusicDeviceMIDIEvent(t.unit, 0x80, 9, 0, 10);
    ASSERT_EQ(AudioUnitRender(t.unit, nullptr, &ts, 0, 0, list.get()), noErr);
    EXPECT_EQ(u.deliveredCount, 6u) << "zero frames still deliver";
    // No frames means no call to process, so the log stays at three.
    EXPECT_EQ(u.subBlockCount, 3u);

    // Reset empties the queue on the render thread, before the next block.
    MusicDeviceMIDIEvent(t.unit, 0x80, 10, 0, 10);
    ASSERT_EQ(AudioUnitReset(t.unit, 0, 0), noErr);
    ASSERT_EQ(AudioUnitRender(t.unit, nullptr, &ts, 0, 32, list.get()), noErr);
    EXPECT_EQ(u.deliveredCount, 6u);
}

// An instrument has no input, so no callback is set; process gets a null in pointer and writes the
// constant 0.25.
TEST(RenderInstrument, RendersWithoutInputAndInSubBlocks) {
    OpenedTestUnit t(kAudioUnitType_MusicDevice);
    ASSERT_EQ(AudioUnitInitialize(t.unit), noErr);
    MusicDeviceMIDIEvent(t.unit, 0x90, 60, 100, 10);
    StereoList list;
    AudioTimeStamp ts{};
    ASSERT_EQ(AudioUnitRender(t.unit, nullptr, &ts, 0, 32, list.get()), noErr);
    // The event at offset 10 divides the 32 frames into 10 and 22.
    EXPECT_EQ(t.object().subBlockCount, 2u);
    EXPECT_EQ(static_cast<float*>(list.buffers[0].mData)[31], 0.25f);
    UInt32 bypass = 1, size = 4;
    EXPECT_EQ(AudioUnitGetProperty(t.unit, kAudioUnitProperty_BypassEffect, 0, 0, &bypass, &size),
              kAudioUnitErr_InvalidProperty);
}
