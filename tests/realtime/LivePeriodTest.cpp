/*
 * Runs the live renderer's period processing around a hosted unit and checks what a real-time
 * thread must not do, as well as what it must deliver. The parameterised test sets everything up
 * first, then processes a fixed run of periods while heap allocations and mutex locks are counted,
 * with input from ports or from a file feed. The pause test uses a second thread as the period
 * thread and watches its output while the renderer is paused and after it resumes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "client/Properties.h"
#include "live/FileFeed.h"
#include "live/LiveRenderer.h"
#include "platform/AudioUnitHost.h"
#include "tests/realtime/AllocationCounter.h"
#include "tests/support/BundleHost.h"

using test_support::HostedUnit;
using velmora::live::FileFeed;
using velmora::live::LiveRenderer;

namespace {

// A short tone held in memory, so that the feed's reader does no I/O of its own while counted.
class ToneSource : public velmora::client::PlayerSource {
  public:
    // Holds 997 frames whatever the channel count. The sine runs along the interleaved samples, so
    // in stereo the channels take alternate points of it. A full test run takes 17181 frames, so a
    // feed that keeps up has to rewind many times.
    explicit ToneSource(int channels) : channels_(channels), samples_(static_cast<std::size_t>(997 * channels)) {
        for (std::size_t i = 0; i < samples_.size(); ++i) samples_[i] = 0.5f * std::sin(0.03f * static_cast<float>(i));
    }
    int channels() const override { return channels_; }
    int sampleRate() const override { return 48000; }
    // Returns fewer frames than asked for at the end, and 0 from then on until rewind. With 900
    // frames read, a request for 256 copies 97 frames, which in stereo is 194 samples.
    unsigned read(float* interleaved, unsigned frames) override {
        const std::size_t width = static_cast<std::size_t>(channels_);
        const std::size_t count = std::min<std::size_t>(frames, samples_.size() / width - position_);
        std::copy_n(samples_.begin() + static_cast<std::ptrdiff_t>(position_ * width), count * width, interleaved);
        position_ += count;
        return static_cast<unsigned>(count);
    }
    void rewind() override { position_ = 0; }

  private:
    int channels_;
    std::vector<float> samples_;
    // Counted in frames, not samples, and never larger than the number of frames held. The
    // subtraction in read depends on that.
    std::size_t position_ = 0;
};

struct LiveCase {
    int channels;
    int fileChannels;  // 0: the input ports are read
};

class LivePeriod : public testing::TestWithParam<LiveCase> {};

}  // namespace

// What JACK's process thread runs for a period: ports, or a file fed from its ring, through the
// unit, in periods shorter and longer than the unit's slice (a buffer-size change), with
// parameter changes between them.
TEST_P(LivePeriod, NeitherAllocatesNorLocks) {
    const LiveCase c = GetParam();
    // The longest period is eight slices, so the renderer must split it to stay within what the
    // unit accepts per render.
    constexpr unsigned kSlice = 512, kLongest = 4096;
    HostedUnit unit;
    ASSERT_EQ(unit.openResult(), noErr);
    const AudioStreamBasicDescription format = velmora::client::floatFormat(48000, static_cast<UInt32>(c.channels));
    for (const auto scope : {kAudioUnitScope_Input, kAudioUnitScope_Output})
        ASSERT_EQ(AudioUnitSetProperty(unit, kAudioUnitProperty_StreamFormat, scope, 0, &format, sizeof format), noErr);
    UInt32 slice = kSlice;
    ASSERT_EQ(AudioUnitSetProperty(unit, kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, &slice,
                                   sizeof slice),
              noErr);
    ASSERT_EQ(AudioUnitInitialize(unit), noErr);
    std::unique_ptr<FileFeed> feed;
    // Created before the renderer, which gets only a raw pointer, so the feed is also destroyed
    // after it. With no file the pointer is null and the ports are used.
    if (c.fileChannels) feed = std::make_unique<FileFeed>(std::make_unique<ToneSource>(c.fileChannels));
    LiveRenderer renderer(unit, c.channels, kSlice, feed.get());

    // Sized for the longest period up front, because growing a vector inside the counted section
    // would itself be an allocation.
    std::vector<float> in[2], out[2];
    for (int ch = 0; ch < 2; ++ch) {
        in[ch].resize(kLongest);
        for (unsigned i = 0; i < kLongest; ++i) in[ch][i] = 0.4f * std::sin(0.02f * static_cast<float>(i + 7u * ch));
        out[ch].assign(kLongest, 0.0f);
    }
    const float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    const unsigned periods[] = {64, 64, 17, 1024, kLongest, 1, 333, 128};

    // Declared outside the counted block so that the checks, which may allocate, run after
    // counting has stopped.
    long allocations = 0, locks = 0;
    float loudest = 0;
    {
        // The counting flag is global, so work done by other threads in this time is counted along
        // with the period processing.
        realtime::CountingScope scope;
        // Three rounds of the periods: within what the feed reads ahead, as the test runs
        // faster than real time.
        for (int round = 0; round < 24; ++round) {
            const unsigned frames = periods[round % 8];
            // Walks through parameters 0 to 10 with values 0 to 6. The cycles of 11 and 7 differ
            // in length, so a parameter gets a new value on its next turn: parameter 0 is set to
            // 0, then 4, then 1.
            AudioUnitSetParameter(unit, round % 11, kAudioUnitScope_Global, 0, static_cast<float>(round % 7), 0);
            // With a feed the input pointer is null, so the sound can come only from the file.
            renderer.process(feed ? nullptr : inputs, outputs, frames);
            for (int ch = 0; ch < c.channels; ++ch)
                for (unsigned i = 0; i < frames; ++i) loudest = std::max(loudest, std::fabs(out[ch][i]));
        }
        allocations = realtime::allocations;
        locks = realtime::locks;
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(locks, 0);
    EXPECT_EQ(renderer.renderFailures(), 0);
    // One round is 5727 frames, so three make 17181. An exact match shows that long periods were
    // split without losing or repeating a frame.
    EXPECT_EQ(renderer.framesRendered(), 3 * (64 + 64 + 17 + 1024 + kLongest + 1 + 333 + 128));
    EXPECT_GT(loudest, 0.01f);  // it rendered sound, not silence
    if (feed) EXPECT_EQ(feed->underruns(), 0);
}

// Covers ports in stereo and mono, a file matching the unit, and both mismatches: a mono file into
// a stereo unit and a stereo file into a mono one.
INSTANTIATE_TEST_SUITE_P(PortsAndFiles, LivePeriod,
                         testing::Values(LiveCase{2, 0}, LiveCase{1, 0}, LiveCase{2, 2}, LiveCase{2, 1},
                                         LiveCase{1, 2}),
                         [](const testing::TestParamInfo<LiveCase>& info) {
                             // Test names must be unique and made of letters, digits or
                             // underscores. The case {1, 2} becomes MonoStereoFile.
                             const LiveCase c = info.param;
                             return std::string(c.channels == 1 ? "Mono" : "Stereo") + (c.fileChannels == 0 ? "Ports"
                                                                                        : c.fileChannels == 1
                                                                                            ? "MonoFile"
                                                                                            : "StereoFile");
                         });

// A paused renderer leaves the unit alone: its periods are silence and render nothing.
TEST(LivePeriodPause, PausedPeriodsAreSilentAndRenderNothing) {
    HostedUnit unit;
    ASSERT_EQ(AudioUnitInitialize(unit), noErr);
    LiveRenderer renderer(unit, 2, 4096);
    // Shared between the two threads, hence atomic. The sample buffers are not shared, so they
    // need no protection.
    std::atomic<bool> stop{false}, watching{false};
    std::atomic<int> watched{0}, silent{0};
    // The period thread owns the buffers; it counts the silent periods while the test watches.
    std::thread period([&] {
        std::vector<float> in(256, 0.5f), out[2] = {std::vector<float>(256), std::vector<float>(256)};
        const float* inputs[2] = {in.data(), in.data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        while (!stop) {
            renderer.process(inputs, outputs, 256);
            if (watching) {
                ++watched;
                if (*std::max_element(out[0].begin(), out[0].end()) == 0.0f &&
                    *std::max_element(out[1].begin(), out[1].end()) == 0.0f)
                    ++silent;
            }
            // Paces the loop at roughly a period per millisecond, so the watch below sees several
            // periods.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    while (!renderer.framesRendered()) std::this_thread::yield();
    ASSERT_TRUE(renderer.pause(5000));
    // Read only after the pause has been confirmed, as a render still under way would raise the
    // count.
    const long long before = renderer.framesRendered();
    watching = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    watching = false;
    EXPECT_EQ(renderer.framesRendered(), before);
    // Guards the next check, which would also hold if no period had been watched at all.
    EXPECT_GT(watched.load(), 0);
    EXPECT_EQ(silent.load(), watched.load());
    renderer.resume();
    // The time limit turns a renderer that does not resume into a failed check at the end instead
    // of an endless wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (renderer.framesRendered() == before && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    stop = true;
    // The thread uses the renderer and the flags by reference, so it must have finished before
    // they go out of scope.
    period.join();
    EXPECT_GT(renderer.framesRendered(), before);
}
