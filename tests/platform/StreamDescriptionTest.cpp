#include <gtest/gtest.h>

#include "platform/CoreAudioTypes.h"

namespace {

struct LpcmCase {
    const char* what;
    UInt32 channels, validBits, totalBits;
    bool isFloat, bigEndian, nonInterleaved;
    UInt32 flags, bytesPerFrame;
};

// The frame size is one channel's sample when every channel has a buffer of its own, and the
// alignment flag says where the valid bits sit when they do not fill the container.
const LpcmCase kCases[] = {
    {"planar float", 2, 32, 32, true, false, true,
     kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked | kAudioFormatFlagIsNonInterleaved, 4},
    {"interleaved 16-bit", 2, 16, 16, false, false, false, kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsPacked,
     4},
    {"big-endian 24 in 32, four channels", 4, 24, 32, false, true, false,
     kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsBigEndian | kAudioFormatFlagIsAlignedHigh, 16},
    {"interleaved double, mono", 1, 64, 64, true, false, false, kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked, 8},
};

TEST(StreamDescription, LinearPcmFromItsParts) {
    for (const LpcmCase& c : kCases) {
        SCOPED_TRACE(c.what);
        AudioStreamBasicDescription f;
        f.mReserved = 7;
        FillOutASBDForLPCM(f, 48000.0, c.channels, c.validBits, c.totalBits, c.isFloat, c.bigEndian, c.nonInterleaved);
        EXPECT_EQ(f.mSampleRate, 48000.0);
        EXPECT_EQ(f.mFormatID, kAudioFormatLinearPCM);
        EXPECT_EQ(f.mFormatFlags, c.flags);
        EXPECT_EQ(f.mBytesPerFrame, c.bytesPerFrame);
        EXPECT_EQ(f.mBytesPerPacket, c.bytesPerFrame);
        EXPECT_EQ(f.mFramesPerPacket, 1u);
        EXPECT_EQ(f.mChannelsPerFrame, c.channels);
        EXPECT_EQ(f.mBitsPerChannel, c.validBits);
        EXPECT_EQ(f.mReserved, 0u);
    }
}

}  // namespace
