#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <latch>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "platform/AudioUnitHost.h"
#include "product/Parameters.h"
#include "tests/support/BundleHost.h"
#include "tests/support/SineSource.h"

using test_support::HostedUnit;
using test_support::SineSource;

namespace {

constexpr int kBlocks = 1500;
constexpr UInt32 kFrames = 256;

struct Range {
    float min, max;
};

std::vector<Range> parameterRanges(AudioUnit unit) {
    std::vector<Range> ranges;
    for (unsigned id = 0; id < velmora::kParamCount; ++id) {
        AudioUnitParameterInfo info{};
        UInt32 size = sizeof info;
        EXPECT_EQ(
            AudioUnitGetProperty(unit, kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global, id, &info, &size),
            noErr);
        ranges.push_back({info.minValue, info.maxValue});
    }
    return ranges;
}

// Values a careless host or automation lane might send: in range, out of range, not finite.
float wildValue(std::mt19937& rng) {
    static const float special[] = {std::numeric_limits<float>::quiet_NaN(),
                                    std::numeric_limits<float>::infinity(),
                                    -std::numeric_limits<float>::infinity(),
                                    std::numeric_limits<float>::max(),
                                    -std::numeric_limits<float>::max(),
                                    std::numeric_limits<float>::denorm_min(),
                                    -0.0f,
                                    1e30f,
                                    -1e30f};
    if (rng() % 4 == 0) return special[rng() % std::size(special)];
    return std::uniform_real_distribution<float>(-40.0f, 40.0f)(rng);
}

// Renders kBlocks blocks on the calling thread, alternating the host's buffers with the unit's
// own (null data pointers), and counts failed calls and samples that are not finite.
void renderBlocks(AudioUnit unit, std::atomic<long>& badRender, std::atomic<long>& badOutput) {
    std::vector<float> left(kFrames), right(kFrames);
    struct {
        UInt32 count;
        AudioBuffer buffers[2];
    } list{};
    AudioTimeStamp time{};
    for (int block = 0; block < kBlocks; ++block) {
        const bool own = block % 2 == 0;
        list.count = 2;
        list.buffers[0] = {1, kFrames * 4, own ? left.data() : nullptr};
        list.buffers[1] = {1, kFrames * 4, own ? right.data() : nullptr};
        AudioUnitRenderActionFlags flags = 0;
        if (AudioUnitRender(unit, &flags, &time, 0, kFrames, reinterpret_cast<AudioBufferList*>(&list)) != noErr) {
            ++badRender;
            continue;
        }
        time.mSampleTime += kFrames;
        for (const AudioBuffer& b : list.buffers)
            for (UInt32 i = 0; i < kFrames; ++i)
                if (!std::isfinite(static_cast<const float*>(b.mData)[i])) ++badOutput;
    }
}

}  // namespace

// The render thread renders while another thread writes every parameter (valid IDs and not,
// wild values) and a third polls parameters and the status property, as the editor does.
TEST(ConcurrentAccess, RenderingWhileParametersChangeStaysFiniteAndInRange) {
    HostedUnit unit;
    ASSERT_EQ(unit.openResult(), noErr);
    SineSource source{0.9f, 0.05f};
    ASSERT_EQ(source.feed(unit), noErr);
    ASSERT_EQ(AudioUnitInitialize(unit), noErr);
    const std::vector<Range> ranges = parameterRanges(unit);

    std::latch start(3);
    std::atomic<bool> rendering{true};
    std::atomic<long> badOutput{0}, badRender{0}, badSet{0}, badRead{0}, badStatus{0};

    std::thread renderer([&] {
        start.arrive_and_wait();
        renderBlocks(unit, badRender, badOutput);
        rendering = false;
    });

    std::thread setter([&] {
        std::mt19937 rng(7);
        start.arrive_and_wait();
        while (rendering) {
            // One ID past the table, too, which must be refused.
            const UInt32 id = rng() % (velmora::kParamCount + 1);
            const OSStatus expected =
                id < velmora::kParamCount ? OSStatus{noErr} : OSStatus{kAudioUnitErr_InvalidParameter};
            if (AudioUnitSetParameter(unit, id, kAudioUnitScope_Global, 0, wildValue(rng), 0) != expected) ++badSet;
        }
    });

    std::thread poller([&] {
        UInt32 lastCount = 0;
        start.arrive_and_wait();
        while (rendering) {
            for (unsigned id = 0; id < velmora::kParamCount; ++id) {
                float v = 0;
                if (AudioUnitGetParameter(unit, id, kAudioUnitScope_Global, 0, &v) != noErr || !(v >= ranges[id].min) ||
                    !(v <= ranges[id].max))
                    ++badRead;
            }
            UInt32 status[2] = {};
            UInt32 size = sizeof status;
            if (AudioUnitGetProperty(unit, 64000, kAudioUnitScope_Global, 0, status, &size) != noErr ||
                size != sizeof status || status[0] < lastCount || status[1] != 0)
                ++badStatus;
            lastCount = status[0];
        }
    });

    renderer.join();
    setter.join();
    poller.join();

    EXPECT_EQ(badRender, 0);
    EXPECT_EQ(badOutput, 0);
    EXPECT_EQ(badSet, 0);
    EXPECT_EQ(badRead, 0);
    EXPECT_EQ(badStatus, 0);
    UInt32 status[2] = {};
    UInt32 size = sizeof status;
    ASSERT_EQ(AudioUnitGetProperty(unit, 64000, kAudioUnitScope_Global, 0, status, &size), noErr);
    EXPECT_EQ(status[0], static_cast<UInt32>(kBlocks));
    for (unsigned id = 0; id < velmora::kParamCount; ++id) {
        float v = 0;
        ASSERT_EQ(AudioUnitGetParameter(unit, id, kAudioUnitScope_Global, 0, &v), noErr);
        EXPECT_GE(v, ranges[id].min);
        EXPECT_LE(v, ranges[id].max);
    }
}

// A host's main thread turns bypass on and off and calls Reset while the render thread renders
// and automation writes parameters: the running state is only ever touched by the render thread.
TEST(ConcurrentAccess, BypassAndResetFromAnotherThreadWhileRendering) {
    HostedUnit unit;
    ASSERT_EQ(unit.openResult(), noErr);
    SineSource source{0.9f, 0.05f};
    ASSERT_EQ(source.feed(unit), noErr);
    ASSERT_EQ(AudioUnitInitialize(unit), noErr);

    std::latch start(3);
    std::atomic<bool> rendering{true};
    std::atomic<long> badOutput{0}, badRender{0}, badCall{0};
    long toggles = 0;

    std::thread renderer([&] {
        start.arrive_and_wait();
        renderBlocks(unit, badRender, badOutput);
        rendering = false;
    });
    std::thread host([&] {
        std::mt19937 rng(11);
        start.arrive_and_wait();
        while (rendering) {
            const UInt32 bypass = rng() % 2;
            if (AudioUnitSetProperty(unit, kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0, &bypass,
                                     sizeof bypass) != noErr)
                ++badCall;
            if (rng() % 3 == 0 && AudioUnitReset(unit, kAudioUnitScope_Global, 0) != noErr) ++badCall;
            ++toggles;
        }
    });
    std::thread automation([&] {
        std::mt19937 rng(13);
        start.arrive_and_wait();
        while (rendering) {
            const UInt32 id = rng() % velmora::kParamCount;
            if (AudioUnitSetParameter(unit, id, kAudioUnitScope_Global, 0, wildValue(rng), 0) != noErr) ++badCall;
        }
    });

    renderer.join();
    host.join();
    automation.join();

    EXPECT_EQ(badRender, 0);
    EXPECT_EQ(badOutput, 0);
    EXPECT_EQ(badCall, 0);
    EXPECT_GT(toggles, 0);
}

namespace {

// A render notification that knows the reference it was registered with, so a callback called
// with another's reference (a torn slot) is counted.
struct Notified {
    std::atomic<long> calls{0};
    std::atomic<long> wrongReference{0};
};

Notified notified[3];

template <int N>
OSStatus note(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32, AudioBufferList*) {
    ++(refCon == &notified[N] ? notified[N].calls : notified[N].wrongReference);
    return noErr;
}

}  // namespace

// A host adds and removes render notifications on its main thread while the render thread
// renders: each call a render makes goes to a registered callback with its own reference, and
// one that stays registered throughout is called before and after every render.
TEST(ConcurrentAccess, RenderNotificationsAddedAndRemovedWhileRendering) {
    HostedUnit unit;
    ASSERT_EQ(unit.openResult(), noErr);
    SineSource source{0.9f, 0.05f};
    ASSERT_EQ(source.feed(unit), noErr);
    ASSERT_EQ(AudioUnitInitialize(unit), noErr);
    ASSERT_EQ(AudioUnitAddRenderNotify(unit, &note<0>, &notified[0]), noErr);

    std::latch start(2);
    std::atomic<bool> rendering{true};
    std::atomic<long> badOutput{0}, badRender{0}, badCall{0};
    std::thread renderer([&] {
        start.arrive_and_wait();
        renderBlocks(unit, badRender, badOutput);
        rendering = false;
    });
    std::thread host([&] {
        std::mt19937 rng(17);
        start.arrive_and_wait();
        // The other two take turns in the slot after the first: each add reuses the slot the
        // last remove freed, and the count of slots in use goes up and down.
        while (rendering) {
            const bool first = rng() % 2 == 0;
            const AURenderCallback proc = first ? &note<1> : &note<2>;
            void* refCon = first ? &notified[1] : &notified[2];
            if (AudioUnitAddRenderNotify(unit, proc, refCon) != noErr) ++badCall;
            std::this_thread::yield();
            if (AudioUnitRemoveRenderNotify(unit, proc, refCon) != noErr) ++badCall;
        }
    });
    renderer.join();
    host.join();

    EXPECT_EQ(badRender, 0);
    EXPECT_EQ(badOutput, 0);
    EXPECT_EQ(badCall, 0);
    for (const Notified& n : notified) EXPECT_EQ(n.wrongReference, 0);
    EXPECT_EQ(notified[0].calls, 2 * kBlocks);
}
