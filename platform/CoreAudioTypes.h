/*
 * Declares the records that describe audio formats, sample buffers and time stamps, with the flag
 * values that qualify them. One inline helper derives a consistent linear PCM description from a
 * few parameters. The assertions at the end pin sizes and offsets, so reordering or resizing a
 * checked field stops the build.
 */
#pragma once

#include <stddef.h>

#include "platform/MacTypes.h"

typedef UInt32 AudioFormatID;
typedef UInt32 AudioFormatFlags;

struct AudioStreamBasicDescription {
    Float64 mSampleRate;
    AudioFormatID mFormatID;
    AudioFormatFlags mFormatFlags;
    UInt32 mBytesPerPacket;
    UInt32 mFramesPerPacket;
    UInt32 mBytesPerFrame;
    UInt32 mChannelsPerFrame;
    // The helper stores the valid bits here, not the container width: 24 valid bits in a 32-bit
    // sample give 24, while the byte counts use 4 bytes.
    UInt32 mBitsPerChannel;
    // Brings the record to 40 bytes, a multiple of the 8-byte alignment of its Float64.
    UInt32 mReserved;
};

struct AudioBuffer {
    UInt32 mNumberChannels;
    UInt32 mDataByteSize;
    void* mData;
};

// Variable length: callers allocate room for mNumberBuffers entries.
struct AudioBufferList {
    UInt32 mNumberBuffers;
    // The entries start at offset 8 and take 16 bytes each, so a list of n buffers needs 8 + 16 *
    // n bytes: 40 for two, where sizeof covers just one.
    AudioBuffer mBuffers[1];
};

typedef UInt32 SMPTETimeType;
typedef UInt32 SMPTETimeFlags;

struct SMPTETime {
    SInt16 mSubframes;
    SInt16 mSubframeDivisor;
    UInt32 mCounter;
    SMPTETimeType mType;
    SMPTETimeFlags mFlags;
    SInt16 mHours;
    SInt16 mMinutes;
    SInt16 mSeconds;
    SInt16 mFrames;
};

typedef UInt32 AudioTimeStampFlags;

struct AudioTimeStamp {
    Float64 mSampleTime;
    UInt64 mHostTime;
    Float64 mRateScalar;
    UInt64 mWordClockTime;
    SMPTETime mSMPTETime;
    // Tells which of the fields above carry a meaningful value; test the matching bit before
    // reading one.
    AudioTimeStampFlags mFlags;
    UInt32 mReserved;
};

enum : AudioFormatID {
    kAudioFormatLinearPCM = 0x6C70636D,  // 'lpcm'
};

enum : AudioFormatFlags {
    kAudioFormatFlagIsFloat = 1u << 0,
    kAudioFormatFlagIsBigEndian = 1u << 1,
    kAudioFormatFlagIsSignedInteger = 1u << 2,
    kAudioFormatFlagIsPacked = 1u << 3,
    kAudioFormatFlagIsAlignedHigh = 1u << 4,
    kAudioFormatFlagIsNonInterleaved = 1u << 5,
    kAudioFormatFlagIsNonMixable = 1u << 6,
    // Has a bit of its own, so that a format with no other flag set can still be told from a flags
    // field left at zero.
    kAudioFormatFlagsAreAllClear = 0x80000000u,
    kLinearPCMFormatFlagIsFloat = kAudioFormatFlagIsFloat,
    kLinearPCMFormatFlagIsBigEndian = kAudioFormatFlagIsBigEndian,
    kLinearPCMFormatFlagIsSignedInteger = kAudioFormatFlagIsSignedInteger,
    kLinearPCMFormatFlagIsPacked = kAudioFormatFlagIsPacked,
    kLinearPCMFormatFlagIsAlignedHigh = kAudioFormatFlagIsAlignedHigh,
    kLinearPCMFormatFlagIsNonInterleaved = kAudioFormatFlagIsNonInterleaved,
    kLinearPCMFormatFlagIsNonMixable = kAudioFormatFlagIsNonMixable,
    kAudioFormatFlagsNativeEndian = 0,  // every supported target is little-endian
    kAudioFormatFlagsNativeFloatPacked =
        kAudioFormatFlagIsFloat | kAudioFormatFlagsNativeEndian | kAudioFormatFlagIsPacked,
};

enum : AudioTimeStampFlags {
    kAudioTimeStampNothingValid = 0,
    kAudioTimeStampSampleTimeValid = 1u << 0,
    kAudioTimeStampHostTimeValid = 1u << 1,
    kAudioTimeStampRateScalarValid = 1u << 2,
    kAudioTimeStampWordClockTimeValid = 1u << 3,
    kAudioTimeStampSMPTETimeValid = 1u << 4,
    kAudioTimeStampSampleHostTimeValid = kAudioTimeStampSampleTimeValid | kAudioTimeStampHostTimeValid,
};

// Fills in a linear PCM description: one packet per frame, packed, in native byte order unless
// asked otherwise; a non-interleaved frame describes one channel's buffer.
inline void FillOutASBDForLPCM(AudioStreamBasicDescription& outASBD, Float64 inSampleRate, UInt32 inChannelsPerFrame,
                               UInt32 inValidBitsPerChannel, UInt32 inTotalBitsPerChannel, bool inIsFloat,
                               bool inIsBigEndian, bool inIsNonInterleaved = false) {
    // The division drops a remainder, so the total width should be a multiple of 8; 24 bits give 3
    // bytes.
    const UInt32 sampleBytes = inTotalBitsPerChannel / 8;
    // For 32-bit stereo an interleaved frame is 4 * 2 = 8 bytes, and a non-interleaved one is 4.
    const UInt32 frameBytes = inIsNonInterleaved ? sampleBytes : sampleBytes * inChannelsPerFrame;
    outASBD = AudioStreamBasicDescription{};
    outASBD.mSampleRate = inSampleRate;
    outASBD.mFormatID = kAudioFormatLinearPCM;
    // Packed means that the valid bits fill the container; otherwise the sample is declared to sit
    // in its high bits. Native 16-in-16 integers give 4 | 8 = 12, native 24-in-32 integers give 4
    // | 16 = 20, and packed native non-interleaved floats give 1 | 8 | 32 = 41.
    outASBD.mFormatFlags =
        (inIsFloat ? kAudioFormatFlagIsFloat : kAudioFormatFlagIsSignedInteger) |
        (inIsBigEndian ? kAudioFormatFlagIsBigEndian : kAudioFormatFlagsNativeEndian) |
        (inValidBitsPerChannel == inTotalBitsPerChannel ? kAudioFormatFlagIsPacked : kAudioFormatFlagIsAlignedHigh) |
        (inIsNonInterleaved ? kAudioFormatFlagIsNonInterleaved : 0u);
    outASBD.mBytesPerPacket = frameBytes;
    outASBD.mFramesPerPacket = 1;
    outASBD.mBytesPerFrame = frameBytes;
    // Stays the full channel count even when non-interleaved, so there the bytes per frame must
    // not be divided by it.
    outASBD.mChannelsPerFrame = inChannelsPerFrame;
    outASBD.mBitsPerChannel = inValidBitsPerChannel;
}

// Hosts and plug-ins exchange these records in memory, so their layout is fixed.
static_assert(sizeof(AudioStreamBasicDescription) == 40);
static_assert(offsetof(AudioStreamBasicDescription, mFormatID) == 8);
static_assert(offsetof(AudioStreamBasicDescription, mChannelsPerFrame) == 28);
static_assert(offsetof(AudioStreamBasicDescription, mReserved) == 36);
// Two 4-byte counts and an 8-byte pointer; a target with 4-byte pointers would fail here.
static_assert(sizeof(AudioBuffer) == 16);
static_assert(offsetof(AudioBuffer, mData) == 8);
static_assert(sizeof(AudioBufferList) == 24);
static_assert(offsetof(AudioBufferList, mBuffers) == 8);
static_assert(sizeof(SMPTETime) == 24);
static_assert(sizeof(AudioTimeStamp) == 64);
// Four 8-byte fields come first, and the 24-byte SMPTE record then ends at 56, where the flags
// begin.
static_assert(offsetof(AudioTimeStamp, mSMPTETime) == 32);
static_assert(offsetof(AudioTimeStamp, mFlags) == 56);
