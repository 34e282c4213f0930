/*
 * Drives the built plug-in the way a host does, through the AudioUnit calls, and checks what comes
 * back. Settings go in as properties and parameters, Source answers the unit's requests for input,
 * and rendered blocks are read from the buffers the unit hands back. The largest test runs a
 * separate engine beside the unit on the same input and requires identical samples. Formats, slice
 * size, preset and callback are set before the unit is initialised.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/DSP.h"
#include "platform/AudioUnitHost.h"
#include "platform/CoreFoundation.h"
#include "platform/FloatingPoint.h"
#include "product/Parameters.h"
#include "plugin/VelmoraTables.h"
#include "tests/support/BundleHost.h"
#include "platform/CFText.h"

using test_support::HostedUnit;
using namespace velmora;

namespace {

std::string text(CFStringRef s) { return zam::platform::utf8(s); }

// Describes native-endian 32-bit float with one buffer per channel, so a frame counts 4 bytes
// whatever the number of channels.
OSStatus setStreamFormat(AudioUnit unit, AudioUnitScope scope, double rate, UInt32 channels) {
    AudioStreamBasicDescription f;
    FillOutASBDForLPCM(f, rate, channels, 32, 32, true, false, true);
    return AudioUnitSetProperty(unit, kAudioUnitProperty_StreamFormat, scope, 0, &f, sizeof f);
}

// Host-side input: a render callback that serves planar stereo from vectors.
struct Source {
    // Both vectors must hold at least as many frames as will be pulled in total, as reading
    // neither wraps nor stops at the end.
    std::vector<float> left, right;
    size_t position = 0;
    static OSStatus pull(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32 frames,
                         AudioBufferList* io) {
        auto* self = static_cast<Source*>(refCon);
        for (UInt32 c = 0; c < io->mNumberBuffers; ++c) {
            const std::vector<float>& from = c == 0 ? self->left : self->right;
            auto* to = static_cast<float*>(io->mBuffers[c].mData);
            for (UInt32 i = 0; i < frames; ++i) to[i] = from[self->position + i];
        }
        // Moved once after all channels are written, so that left and right are taken from the
        // same stretch of frames.
        self->position += frames;
        return noErr;
    }
};

// Makes a repeatable test signal: the same length and seed give the same samples, and different
// seeds differ only in the noise.
std::vector<float> signal(size_t n, unsigned seed) {
    std::vector<float> v(n);
    uint32_t s = seed;
    for (size_t i = 0; i < n; ++i) {
        s = s * 1664525u + 1013904223u;
        // The shift leaves 24 bits, and dividing by 2 to the 23rd and subtracting 1 maps them to
        // the range from -1 up to, but not including, 1.
        const float noise = static_cast<float>(s >> 8) / 8388608.0f - 1.0f;
        // Bursts of noise over a swept tone, with a silent stretch.
        const double t = static_cast<double>(i) / n;
        const float tone = static_cast<float>(0.4 * std::sin(2.0 * M_PI * (50.0 + 6000.0 * t) * t * 8.0));
        // Noise is on for 3000 samples out of every 9000: 0 to 2999, then 9000 to 11999, and so
        // on.
        const bool burst = (i / 3000) % 3 == 0;
        // For 12288 samples the silent stretch runs from 5530 to 6143. Elsewhere the level stays
        // within 0.9, from 0.4 of tone and at most 0.5 of noise.
        v[i] = (t > 0.45 && t < 0.5) ? 0.0f : tone + (burst ? 0.5f * noise : 0.0f);
    }
    return v;
}

}  // namespace

TEST(HostedPlugin, OpensThroughTheFactoryWithDefaultsAndTheDefaultPreset) {
    HostedUnit unit;
    ASSERT_EQ(unit.openResult(), noErr) << test_support::Bundle::shared().error();
    const auto params = parameterTable();
    for (unsigned id = 0; id < params.size(); ++id) {
        // Starts from an unlikely value so that a call which reports success without writing
        // anything is noticed.
        AudioUnitParameterValue v = -99.0f;
        ASSERT_EQ(AudioUnitGetParameter(unit, id, kAudioUnitScope_Global, 0, &v), noErr);
        EXPECT_EQ(v, params[id].defaultValue) << params[id].name;
    }
    AUPreset preset{};
    UInt32 size = sizeof preset;
    ASSERT_EQ(AudioUnitGetProperty(unit, kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, &preset, &size),
              noErr);
    EXPECT_EQ(preset.presetNumber, 0);
    EXPECT_EQ(text(preset.presetName), "Default");
    // The name comes back with a reference that belongs to the caller, so it is released here.
    CFRelease(preset.presetName);
}

TEST(HostedPlugin, InitializeAcceptsMonoAndStereoButNotTwoIntoOne) {
    struct Case {
        UInt32 in, out;
        OSStatus expected;
    };
    const Case cases[] = {{1, 1, noErr},
                          {2, 2, noErr},
                          {2, 1, kAudioUnitErr_FormatNotSupported},
                          {1, 2, kAudioUnitErr_FormatNotSupported}};
    for (const Case& c : cases) {
        HostedUnit unit;
        // Each format is accepted on its own, even in the pairs that cannot work. The combination
        // is judged only when the unit is initialised.
        ASSERT_EQ(setStreamFormat(unit, kAudioUnitScope_Input, 48000.0, c.in), noErr);
        ASSERT_EQ(setStreamFormat(unit, kAudioUnitScope_Output, 48000.0, c.out), noErr);
        EXPECT_EQ(AudioUnitInitialize(unit), c.expected) << c.in << " in, " << c.out << " out";
    }
}

TEST(HostedPlugin, TotalSquashSetsItsValuesAndLeavesTheMeter) {
    HostedUnit unit;
    // Chosen by number alone, with no name given. The table has eleven presets, so 10 is the last.
    AUPreset choose{10, nullptr};
    ASSERT_EQ(
        AudioUnitSetProperty(unit, kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, &choose, sizeof choose),
        noErr);
    // The meter starts at 1 so that the zero expected below has to come from the unit.
    AudioUnitParameterValue highFreq = 0, levelIn = 0, meter = 1;
    AudioUnitGetParameter(unit, kHighFreq, kAudioUnitScope_Global, 0, &highFreq);
    AudioUnitGetParameter(unit, kLevelIn, kAudioUnitScope_Global, 0, &levelIn);
    AudioUnitGetParameter(unit, kMeter, kAudioUnitScope_Global, 0, &meter);
    EXPECT_EQ(highFreq, 2.0f);
    EXPECT_EQ(levelIn, -8.96f);
    EXPECT_EQ(meter, 0.0f);
}

// What a host hears through Render equals the engine run directly on the same parameter
// snapshots, for every factory preset and with changes between blocks.
TEST(HostedPlugin, RenderedAudioIsTheEnginesOutputForEveryPreset) {
    const double rates[] = {44100.0, 96000.0};
    const auto presets = presetTable();
    for (double rate : rates) {
        for (unsigned preset = 0; preset < presets.size(); ++preset) {
            HostedUnit unit;
            ASSERT_EQ(setStreamFormat(unit, kAudioUnitScope_Input, rate, 2), noErr);
            ASSERT_EQ(setStreamFormat(unit, kAudioUnitScope_Output, rate, 2), noErr);
            // Also set as the maximum slice, so each render call asks for exactly one full slice.
            const UInt32 block = 512;
            ASSERT_EQ(AudioUnitSetProperty(unit, kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0,
                                           &block, sizeof block),
                      noErr);
            AUPreset choose{static_cast<SInt32>(preset), nullptr};
            ASSERT_EQ(AudioUnitSetProperty(unit, kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, &choose,
                                           sizeof choose),
                      noErr);
            // Covers 24 blocks of 512, or 12288 frames. Left seeds run from 1 to 11 and right
            // seeds from 99 to 109, so the two channels never carry the same signal and a swap
            // would show.
            Source source{signal(block * 24, 1 + preset), signal(block * 24, 99 + preset)};
            AURenderCallbackStruct cb{&Source::pull, &source};
            ASSERT_EQ(AudioUnitSetProperty(unit, kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0, &cb,
                                           sizeof cb),
                      noErr);
            ASSERT_EQ(AudioUnitInitialize(unit), noErr);

            DSP reference;
            reference.prepare(rate);
            Params p;
            const auto& v = presets[preset].values;
            // Repeats by hand the conversion the unit is expected to make: switches and indices
            // are rounded by adding 0.5 and truncating, knobs are divided by ten, and the two
            // levels stay in dB.
            p.power = static_cast<int>(v[kPower] + 0.5f) != 0;
            p.mode = static_cast<int>(v[kMode] + 0.5f);
            p.cartridge = static_cast<int>(v[kCartridge] + 0.5f);
            p.dry = v[kDry] / 10.0f;
            p.wet = v[kWet] / 10.0f;
            p.comp = v[kComp] / 10.0f;
            p.levelDb = v[kLevel];
            p.lowFreq = static_cast<int>(v[kLowFreq] + 0.5f);
            p.midFreq = static_cast<int>(v[kMidFreq] + 0.5f);
            p.highFreq = static_cast<int>(v[kHighFreq] + 0.5f);
            p.levelInDb = v[kLevelIn];

            AudioTimeStamp ts{};
            for (int b = 0; b < 24; ++b) {
                if (b == 8) {  // a knob turned between blocks
                    AudioUnitSetParameter(unit, kComp, kAudioUnitScope_Global, 0, 9.0f, 0);
                    // 0.9f is the same float as 9.0f / 10.0f, so the two sides can still be
                    // compared bit for bit. The change holds for all later blocks.
                    p.comp = 0.9f;
                }
                if (b == 16) {
                    // Flips between the two modes, 0 to 1 or 1 to 0, on both sides before block 16
                    // is rendered.
                    AudioUnitSetParameter(unit, kMode, kAudioUnitScope_Global, 0, 1.0f - v[kMode], 0);
                    p.mode = 1 - p.mode;
                }
                // AudioBufferList declares room for a single buffer, so this struct lays out the
                // same header with two. The null data pointers ask the unit to supply its own
                // memory; each buffer is one channel of 2048 bytes.
                struct {
                    UInt32 count;
                    AudioBuffer buffers[2];
                } list{2, {{1, block * 4, nullptr}, {1, block * 4, nullptr}}};
                AudioUnitRenderActionFlags flags = 0;
                ASSERT_EQ(AudioUnitRender(unit, &flags, &ts, 0, block, reinterpret_cast<AudioBufferList*>(&list)),
                          noErr);
                // The engine works in place, so it gets copies and the source stays intact. Block
                // 2, for example, takes frames 1024 to 1535.
                std::vector<float> l(source.left.begin() + b * block, source.left.begin() + (b + 1) * block);
                std::vector<float> r(source.right.begin() + b * block, source.right.begin() + (b + 1) * block);
                float* io[2] = {l.data(), r.data()};
                {
                    // Puts this thread in the floating-point mode used while rendering. Without
                    // it, very small values could come out differently and break the exact
                    // comparison. The braces end the mode before the checks.
                    zam::platform::DenormalGuard asWhenRendering;
                    reference.process(io, io, 2, block, p);
                }
                // Read only after the render, since that call is what fills in the pointers.
                const auto* outL = static_cast<const float*>(list.buffers[0].mData);
                const auto* outR = static_cast<const float*>(list.buffers[1].mData);
                for (UInt32 i = 0; i < block; ++i) {
                    ASSERT_EQ(outL[i], l[i]) << "preset " << preset << " block " << b << " frame " << i;
                    ASSERT_EQ(outR[i], r[i]) << "preset " << preset << " block " << b << " frame " << i;
                }
                AudioUnitParameterValue meter = 0;
                AudioUnitGetParameter(unit, kMeter, kAudioUnitScope_Global, 0, &meter);
                EXPECT_EQ(meter, reference.meterReading());
                ts.mSampleTime += block;
            }
        }
    }
}

// The render thread clears the running state after Reset or bypass off, but a host polling
// METER in between must already read the cleared meter, not the old signal's level.
TEST(HostedPlugin, MeterReadsZeroAtOnceAfterResetAndAfterBypassTurnsOff) {
    struct Case {
        const char* why;
        void (*clear)(AudioUnit);
    };
    const Case cases[] = {
        {"Reset", [](AudioUnit u) { ASSERT_EQ(AudioUnitReset(u, kAudioUnitScope_Global, 0), noErr); }},
        {"bypass on, then off",
         [](AudioUnit u) {
             // The order matters: bypass is switched on first and ends switched off, and it is the
             // switching off that must clear the meter.
             for (UInt32 bypass : {1u, 0u})
                 ASSERT_EQ(AudioUnitSetProperty(u, kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0, &bypass,
                                                sizeof bypass),
                           noErr);
         }},
    };
    for (const Case& c : cases) {
        HostedUnit unit;
        const UInt32 block = 512;
        // Eight blocks are prepared, and the test pulls five: four before the clearing and one
        // after.
        Source source{signal(block * 8, 3), signal(block * 8, 4)};
        AURenderCallbackStruct cb{&Source::pull, &source};
        ASSERT_EQ(
            AudioUnitSetProperty(unit, kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0, &cb, sizeof cb),
            noErr);
        ASSERT_EQ(AudioUnitInitialize(unit), noErr);
        AudioTimeStamp ts{};
        // An ASSERT inside this lambda returns from the lambda only, so the test itself carries on
        // after a failed render.
        auto render = [&] {
            struct {
                UInt32 count;
                AudioBuffer buffers[2];
            } list{2, {{1, block * 4, nullptr}, {1, block * 4, nullptr}}};
            AudioUnitRenderActionFlags flags = 0;
            ASSERT_EQ(AudioUnitRender(unit, &flags, &ts, 0, block, reinterpret_cast<AudioBufferList*>(&list)), noErr);
            ts.mSampleTime += block;
        };
        // Uses EXPECT because ASSERT cannot be used in a function that returns a value. If the
        // call fails, the starting value of -1 is returned.
        auto meter = [&] {
            AudioUnitParameterValue v = -1;
            EXPECT_EQ(AudioUnitGetParameter(unit, kMeter, kAudioUnitScope_Global, 0, &v), noErr);
            return v;
        };
        for (int b = 0; b < 4; ++b) render();
        // Establishes that there is a level to clear, or the zero below could pass without any
        // clearing.
        ASSERT_NE(meter(), 0.0f) << c.why;
        c.clear(unit);
        EXPECT_EQ(meter(), 0.0f) << c.why << ": before the next render";
        // Rendering again shows that the meter was cleared and not merely stuck at zero.
        render();
        EXPECT_NE(meter(), 0.0f) << c.why << ": the next render measures again";
    }
}
