/*
 * Checks where the meter needle stands, first as a plain mapping from decibels to x and then in
 * painted frames. The second test plays a tone through the unit, polls the panel, reads METER and
 * looks for the needle's colour at the x that needleX() gives for it. The order matters there: the
 * tone has to be rendered before poll(), and the frame painted after it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "panel/Needle.h"
#include "platform/AudioUnitHost.h"
#include "tests/panel/HostedPanel.h"

using namespace panel_tests;

namespace {

// Renders a steady stereo sine through the unit, as a host would, so that METER and the render
// count really move.
OSStatus pullTone(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32 frames,
                  AudioBufferList* io) {
    // The phase lives in the caller, so the sine runs on without a jump from one block to the
    // next.
    auto* phase = static_cast<double*>(refCon);
    // A 20 Hz tone at 48000 Hz takes 2400 samples a cycle. The 48 blocks of 512 frames make 24576
    // samples, a little over ten cycles or about half a second.
    for (UInt32 i = 0; i < frames; ++i, *phase += 2 * M_PI * 20.0 / 48000.0)
        for (UInt32 c = 0; c < io->mNumberBuffers; ++c)
            static_cast<float*>(io->mBuffers[c].mData)[i] = static_cast<float>(0.0158 * std::sin(*phase));
    return noErr;
}

void playTone(AudioUnit unit, double& phase) {
    // Two channels, yet 4 bytes per frame: in non-interleaved audio the sizes describe one
    // channel's buffer, here one float a frame.
    AudioStreamBasicDescription f{48000.0,
                                  kAudioFormatLinearPCM,
                                  kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked | kAudioFormatFlagIsNonInterleaved,
                                  4,
                                  1,
                                  4,
                                  2,
                                  32,
                                  0};
    // The formats and the callback are set before AudioUnitInitialize, since an initialised unit
    // may refuse a new stream format.
    ASSERT_EQ(AudioUnitSetProperty(unit, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Input, 0, &f, sizeof f),
              noErr);
    ASSERT_EQ(AudioUnitSetProperty(unit, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &f, sizeof f),
              noErr);
    // The unit keeps the address of phase, which must stay valid for as long as it renders.
    AURenderCallbackStruct callback{pullTone, &phase};
    ASSERT_EQ(AudioUnitSetProperty(unit, kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0, &callback,
                                   sizeof callback),
              noErr);
    ASSERT_EQ(AudioUnitInitialize(unit), noErr);
    // AudioBufferList declares room for one buffer, so this struct repeats its layout with two and
    // is cast to it for the call.
    struct {
        UInt32 count;
        AudioBuffer buffers[2];
    } list{};
    AudioTimeStamp time{};
    time.mFlags = kAudioTimeStampSampleTimeValid;
    for (int block = 0; block < 48; ++block, time.mSampleTime += 512) {
        // The list is filled afresh for each block, because a render may change it. Null data
        // pointers ask the unit to supply its own buffers.
        list.count = 2;
        for (AudioBuffer& b : list.buffers) b = AudioBuffer{1, 512 * 4, nullptr};
        AudioUnitRenderActionFlags flags = 0;
        ASSERT_EQ(AudioUnitRender(unit, &flags, &time, 0, 512, reinterpret_cast<AudioBufferList*>(&list)), noErr);
    }
}

// The x where the needle's colour is strongest along a row inside the meter window.
double needleColumn(const Frame& frame, double y) {
    double best = -1, bestRedness = -1e9;
    // Leaves out the outermost column on each side, so the window's edge is not taken for the
    // needle.
    for (double x = kNeedleClip.x + 1; x < kNeedleClip.x + kNeedleClip.width - 1; x += 1) {
        const Frame::Rgb p = frame.at(x, y);
        // Rewards red and penalises brightness. A pixel of 200, 40, 40 scores 200 - 40 - 46.7 =
        // 113.3, black scores 0 and white -127.5, so a pale dial cannot win.
        const double redness = p.r - (p.g + p.b) / 2.0 - p.sum() / 6.0;
        // The first of equal columns wins, and the added half aims at the middle of the sampled
        // pixel.
        if (redness > bestRedness) bestRedness = redness, best = x + 0.5;
    }
    return best;
}

}  // namespace

TEST(Needle, MapsDecibelsOntoThePrintedScaleAndClamps) {
    // The scale is uneven: the ten decibels from -20 to -10 take 33.6 points, the three from 0 to
    // 3 take 30.24. Below -20 and above 6 the needle stays at the end marks.
    struct Case {
        float db, x;
    } cases[] = {
        {-40, 89.42f}, {-20, 89.42f},  {-10, 123.02f}, {-6, 148.22f}, {-3, 166.7f},
        {0, 183.5f},   {1.5, 198.62f}, {3, 213.74f},   {6, 242.3f},   {20, 242.3f},
    };
    for (const Case& c : cases) EXPECT_NEAR(velmora::panel::needleX(c.db), c.x, 0.01) << c.db << " dB";
}

TEST(Needle, RestsAtZeroWithoutAudioOrPowerAndFollowsMeterWhilePlaying) {
    struct Case {
        const char* why;
        float power;
        bool play;
        bool expectAtMeter;
        int red;  // needle colour's red channel
    } cases[] = {
        {"no audio yet: at 0 dB, bright", 1, false, false, 200},
        {"POWER off: at 0 dB, dim", 0, false, false, 110},
        {"playing with POWER on: where METER says", 1, true, true, 200},
    };
    for (const Case& c : cases) {
        HostedPanel panel;
        panel.set(kPower, c.power);
        double phase = 0;
        if (c.play) playTone(panel.unit.unit(), phase);
        panel->poll();
        EXPECT_EQ(panel->audioActive, c.play) << c.why;
        const float meter = panel.value(kMeter);
        // 183.5 is the x of 0 dB, as in the mapping table above.
        const double expected = c.expectAtMeter ? velmora::panel::needleX(meter) : 183.5;
        if (c.expectAtMeter) {
            // If METER stayed near 0 dB, a needle that never moved would pass the check below.
            ASSERT_GT(std::fabs(expected - 183.5), 10) << c.why << ": the tone must move METER";
        }

        Frame frame(*panel.pc);
        EXPECT_NEAR(needleColumn(frame, 182), expected, 1.0) << c.why << " (METER " << meter << ")";
        // Tells the bright needle from the dim one: 200 and 110 are further apart than the
        // tolerance of 30 on both sides.
        EXPECT_NEAR(frame.at(expected, 182).r, c.red, 30) << c.why;
    }
}
