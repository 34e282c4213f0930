#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <vector>

#include "platform/AudioUnitHost.h"
#include "platform/CoreFoundation.h"
#include "tests/realtime/AllocationCounter.h"
#include "tests/support/BundleHost.h"
#include "tests/support/SineSource.h"

using test_support::HostedUnit;
using test_support::SineSource;

namespace {

OSStatus notified(void* counter, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32, AudioBufferList*) {
    ++*static_cast<int*>(counter);
    return noErr;
}

}  // namespace

// Everything a render thread may call: Render itself (with notifications, parameter changes
// between blocks, bypass, odd block sizes) and SetParameter.
TEST(RenderPath, NeitherAllocatesNorLocks) {
    HostedUnit unit;
    ASSERT_EQ(unit.openResult(), noErr);
    SineSource source{0.8f, 0.01f};
    ASSERT_EQ(source.feed(unit), noErr);
    int notifications = 0;
    ASSERT_EQ(AudioUnitAddRenderNotify(unit, &notified, &notifications), noErr);
    ASSERT_EQ(AudioUnitInitialize(unit), noErr);

    struct {
        UInt32 count;
        AudioBuffer buffers[2];
    } list{};
    std::vector<float> hostLeft(4096), hostRight(4096);
    AudioTimeStamp ts{};
    const UInt32 sizes[] = {1, 17, 512, 4096, 333};

    long allocations = 0, locks = 0;
    {
        realtime::CountingScope scope;
        for (int round = 0; round < 40; ++round) {
            const UInt32 frames = sizes[round % 5];
            // Alternate between the host's own buffers and null pointers (in place).
            const bool own = round % 2 == 0;
            list.count = 2;
            list.buffers[0] = {1, frames * 4, own ? hostLeft.data() : nullptr};
            list.buffers[1] = {1, frames * 4, own ? hostRight.data() : nullptr};
            AudioUnitSetParameter(unit, round % 11, kAudioUnitScope_Global, 0, static_cast<float>(round % 7), 0);
            AudioUnitRenderActionFlags flags = 0;
            ASSERT_EQ(AudioUnitRender(unit, &flags, &ts, 0, frames, reinterpret_cast<AudioBufferList*>(&list)), noErr);
            ts.mSampleTime += frames;
        }
        allocations = realtime::allocations;
        locks = realtime::locks;
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(locks, 0);
    EXPECT_EQ(notifications, 80);
}

// Proves the interposition reaches this program, the bundle and the platform library;
// otherwise the test above would prove nothing.
TEST(RenderPath, TheCounterSeesAllocationsAndLocks) {
    HostedUnit unit;
    realtime::CountingScope scope;
    CFPropertyListRef state = nullptr;
    UInt32 size = sizeof state;
    ASSERT_EQ(AudioUnitGetProperty(unit, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &state, &size),
              noErr);
    EXPECT_GE(realtime::allocations.load(), 3);
    CFRelease(state);
    std::mutex m;
    m.lock();
    m.unlock();
    EXPECT_EQ(realtime::locks.load(), 1);
}
