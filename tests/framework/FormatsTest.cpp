/*
 * Sets stream formats and sample rates on the product's input and output scopes, then reads them
 * back to see what was accepted. The helper format() builds a description, and setFormat() and
 * getFormat() carry it through the stream format property. Formats are judged in two stages: a set
 * looks at its own scope alone, and AudioUnitInitialize then compares input with output. An
 * initialized unit takes no real format change until it is uninitialized.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/AudioUnitHost.h"
#include "tests/framework/TestUnits.h"
#include "tests/support/BundleHost.h"

using test_support::HostedUnit;

namespace {

// The byte counts cover one sample, bits / 8, whatever the channel count, because non-interleaved
// audio keeps each channel in its own buffer. The default arguments describe the layout that the
// product accepts.
AudioStreamBasicDescription format(double rate, UInt32 channels, UInt32 flags = 0x29, UInt32 bits = 32) {
    AudioStreamBasicDescription f{};
    f.mSampleRate = rate;
    f.mFormatID = kAudioFormatLinearPCM;
    f.mFormatFlags = flags;
    f.mBytesPerPacket = bits / 8;
    f.mFramesPerPacket = 1;
    f.mBytesPerFrame = bits / 8;
    f.mChannelsPerFrame = channels;
    f.mBitsPerChannel = bits;
    return f;
}

OSStatus setFormat(AudioUnit unit, AudioUnitScope scope, const AudioStreamBasicDescription& f) {
    return AudioUnitSetProperty(unit, kAudioUnitProperty_StreamFormat, scope, 0, &f, sizeof f);
}

AudioStreamBasicDescription getFormat(AudioUnit unit, AudioUnitScope scope) {
    AudioStreamBasicDescription f{};
    UInt32 size = sizeof f;
    AudioUnitGetProperty(unit, kAudioUnitProperty_StreamFormat, scope, 0, &f, &size);
    return f;
}

}  // namespace

TEST(Formats, TheProductAcceptsOnlyFloatNonInterleavedMonoOrStereo) {
    struct Case {
        const char* why;
        AudioUnitScope scope;
        AudioStreamBasicDescription f;
        OSStatus result;
    };
    // Scope 1 is input and 2 is output. The rates 7999 and 768001 lie just outside the accepted
    // range, and 768000 is its top. The interleaved case differs from the default flags only in
    // the missing 0x20 bit.
    const Case cases[] = {
        {"48 kHz stereo", 2, format(48000, 2), noErr},
        {"mono input", 1, format(48000, 1), noErr},
        {"768 kHz is the top", 2, format(768000, 2), noErr},
        {"interleaved", 2, format(48000, 2, 0x09), kAudioUnitErr_FormatNotSupported},
        {"16-bit integers", 2, format(48000, 2, 0x0C, 16), kAudioUnitErr_FormatNotSupported},
        {"9 channels", 2, format(48000, 9), kAudioUnitErr_FormatNotSupported},
        {"3 channels in", 1, format(48000, 3), kAudioUnitErr_FormatNotSupported},
        {"3 channels out", 2, format(48000, 3), kAudioUnitErr_FormatNotSupported},
        {"7999 Hz", 2, format(7999, 2), kAudioUnitErr_FormatNotSupported},
        {"768001 Hz", 2, format(768001, 2), kAudioUnitErr_FormatNotSupported},
        {"no channels", 2, format(48000, 0), kAudioUnitErr_FormatNotSupported},
    };
    for (const Case& c : cases) {
        // A fresh unit holds 44100 Hz stereo, so a refused format can be seen to have left the old
        // one whole.
        HostedUnit unit;
        EXPECT_EQ(setFormat(unit, c.scope, c.f), c.result) << c.why;
        const AudioStreamBasicDescription now = getFormat(unit, c.scope);
        if (c.result == noErr) {
            EXPECT_EQ(now.mSampleRate, c.f.mSampleRate) << c.why;
            EXPECT_EQ(now.mChannelsPerFrame, c.f.mChannelsPerFrame) << c.why;
        } else {
            EXPECT_EQ(now.mSampleRate, 44100.0) << c.why;
            EXPECT_EQ(now.mChannelsPerFrame, 2u) << c.why;
        }
    }
    HostedUnit unit;
    const AudioStreamBasicDescription f = format(48000, 2);
    // The description takes 40 bytes; one byte less is refused even though the contents are valid.
    EXPECT_EQ(AudioUnitSetProperty(unit, kAudioUnitProperty_StreamFormat, 2, 0, &f, 39),
              kAudioUnitErr_InvalidPropertyValue);
}

TEST(Formats, ExtraFlagsAreDroppedAndChangesNotifyFormatThenRate) {
    HostedUnit unit;
    std::vector<std::pair<AudioUnitPropertyID, AudioUnitScope>> heard;
    auto listener = [](void* user, AudioUnit, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement) {
        static_cast<std::vector<std::pair<AudioUnitPropertyID, AudioUnitScope>>*>(user)->push_back({id, scope});
    };
    AudioUnitAddPropertyListener(unit, kAudioUnitProperty_StreamFormat, listener, &heard);
    AudioUnitAddPropertyListener(unit, kAudioUnitProperty_SampleRate, listener, &heard);
    // 0x2B is 0x29 plus the bit 0x02. The format is accepted, but that bit isn't stored.
    ASSERT_EQ(setFormat(unit, 2, format(48000, 2, 0x2B)), noErr);
    EXPECT_EQ(getFormat(unit, 2).mFormatFlags, 0x29u);
    // Property 8 is the stream format and 2 the sample rate, both on output scope. One set that
    // changes the rate calls both listeners, in this order.
    const std::vector<std::pair<AudioUnitPropertyID, AudioUnitScope>> expected = {{8, 2}, {2, 2}};
    EXPECT_EQ(heard, expected);
    ASSERT_EQ(setFormat(unit, 2, format(48000, 2)), noErr);
    EXPECT_EQ(heard.size(), 2u) << "no change, no notification";
}

TEST(Formats, InitializedUnitsRefuseRealChangesOnly) {
    HostedUnit unit;
    ASSERT_EQ(AudioUnitInitialize(unit), noErr);
    // This is the format the unit already has, so an initialized unit accepts it. The next call
    // changes the rate and is refused.
    EXPECT_EQ(setFormat(unit, 2, format(44100, 2)), noErr);
    EXPECT_EQ(setFormat(unit, 2, format(48000, 2)), kAudioUnitErr_Initialized);
    UInt32 size = 0;
    // Starts as true, so that the false below must have been written by the call.
    Boolean writable = 1;
    AudioUnitGetPropertyInfo(unit, kAudioUnitProperty_StreamFormat, 1, 0, &size, &writable);
    EXPECT_FALSE(writable);
    AudioUnitUninitialize(unit);
    EXPECT_EQ(setFormat(unit, 2, format(48000, 2)), noErr);
}

TEST(Formats, SampleRateChangesOneScopeAndInitializeWantsThemEqual) {
    HostedUnit unit;
    const Float64 rate = 96000.0;
    ASSERT_EQ(AudioUnitSetProperty(unit, kAudioUnitProperty_SampleRate, 1, 0, &rate, 8), noErr);
    EXPECT_EQ(getFormat(unit, 1).mSampleRate, 96000.0);
    EXPECT_EQ(getFormat(unit, 2).mSampleRate, 44100.0);
    // Input is at 96000 and output still at 44100, so the mismatch surfaces only here, not when
    // the rate was set.
    EXPECT_EQ(AudioUnitInitialize(unit), kAudioUnitErr_FormatNotSupported);
    ASSERT_EQ(AudioUnitSetProperty(unit, kAudioUnitProperty_SampleRate, 2, 0, &rate, 8), noErr);
    EXPECT_EQ(AudioUnitInitialize(unit), noErr);
    // A Float64 needs 8 bytes, so 7 are refused, and the read below shows that the stored rate is
    // untouched.
    EXPECT_EQ(AudioUnitSetProperty(unit, kAudioUnitProperty_SampleRate, 2, 0, &rate, 7),
              kAudioUnitErr_InvalidPropertyValue);
    Float64 back = 0;
    UInt32 size = 8;
    ASSERT_EQ(AudioUnitGetProperty(unit, kAudioUnitProperty_SampleRate, 2, 0, &back, &size), noErr);
    EXPECT_EQ(back, 96000.0);
}

TEST(Formats, MonoIntoStereoIsSetPerScopeButNotInitialized) {
    HostedUnit unit;
    // Mono and stereo are each fine for a single scope. Initialize refuses the pair, since the
    // product lists only 1 in with 1 out and 2 in with 2 out.
    EXPECT_EQ(setFormat(unit, 1, format(44100, 1)), noErr);
    EXPECT_EQ(setFormat(unit, 2, format(44100, 2)), noErr);
    EXPECT_EQ(AudioUnitInitialize(unit), kAudioUnitErr_FormatNotSupported);
}
