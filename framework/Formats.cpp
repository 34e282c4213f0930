/*
 * Picks the stored stream format behind a bus address, checks and stores new formats, and sizes
 * the working memory from them. formatFor is the single lookup that setFormat writes through, and
 * allocateAndPrepare reads the same stored formats. setFormat refuses a real change while the unit
 * is initialized, because the buffers are laid out for the old channel counts.
 */
#include <algorithm>

#include "framework/AudioUnitBase.h"

namespace zam {

// Validates nothing: an address that is neither output nor sidechain yields the main input format,
// so the bus must be checked beforehand.
AudioStreamBasicDescription& AudioUnitBase::formatFor(unsigned scope, unsigned element) {
    if (scope == kAudioUnitScope_Output) return outputFormat;
    return isSidechainAddress(scope, element) ? sidechainFormat : inputFormat;
}

const AudioStreamBasicDescription& AudioUnitBase::formatFor(unsigned scope, unsigned element) const {
    return const_cast<AudioUnitBase*>(this)->formatFor(scope, element);
}

OSStatus AudioUnitBase::setFormat(unsigned scope, const AudioStreamBasicDescription& format, unsigned element) {
    const bool sidechain = isSidechainAddress(scope, element);
    AudioStreamBasicDescription& target = formatFor(scope, element);

    // Non-interleaved means one buffer per channel, so a 32-bit float frame is 4 bytes whatever
    // the channel count.
    const UInt32 required = kAudioFormatFlagIsFloat | kAudioFormatFlagIsNonInterleaved;
    if (format.mFormatID != kAudioFormatLinearPCM || format.mFramesPerPacket != 1 || format.mBytesPerFrame != 4 ||
        format.mBitsPerChannel != 32 || (format.mFormatFlags & required) != required)
        return kAudioUnitErr_FormatNotSupported;
    const UInt32 channels = format.mChannelsPerFrame;
    if (channels < 1 || channels > kMaxBusChannels) return kAudioUnitErr_FormatNotSupported;
    // Written so that a NaN rate fails too.
    if (!(format.mSampleRate >= 8000.0 && format.mSampleRate <= 768000.0)) return kAudioUnitErr_FormatNotSupported;
    // The sidechain skips this check. Another bus must match its own side of at least one entry,
    // and a negative count matches anything: entries {1, 2} and {2, 2} accept 1 or 2 input
    // channels but only 2 output channels.
    if (!sidechain) {
        const bool input = scope == kAudioUnitScope_Input;
        const bool accepted = std::any_of(channelInfos.begin(), channelInfos.end(), [&](const AUChannelInfo& c) {
            const SInt16 count = input ? c.inChannels : c.outChannels;
            return count < 0 || static_cast<UInt32>(count) == channels;
        });
        if (!accepted) return kAudioUnitErr_FormatNotSupported;
    }
    // Tested before initialized, so repeating the current format succeeds at any time and notifies
    // nobody.
    if (format.mSampleRate == target.mSampleRate && channels == target.mChannelsPerFrame) return noErr;
    if (initialized) return kAudioUnitErr_Initialized;

    AudioStreamBasicDescription stored = defaultFormat();
    stored.mSampleRate = format.mSampleRate;
    stored.mChannelsPerFrame = channels;
    target = stored;
    notify(kAudioUnitProperty_StreamFormat, scope, element);
    notify(kAudioUnitProperty_SampleRate, scope, element);
    return noErr;
}

void AudioUnitBase::allocateAndPrepare() {
    const UInt32 outCh = outputFormat.mChannelsPerFrame;
    const UInt32 inCh = isInstrument ? 0 : inputFormat.mChannelsPerFrame;
    const size_t n = std::max(inCh, outCh);
    // Each channel gets maxFrames consecutive floats. Mono in, stereo out and 512 frames give n =
    // 2 and 1024 floats per buffer.
    inputBuffer.assign(size_t{maxFrames} * n, 0.0f);
    outputBuffer.assign(size_t{maxFrames} * n, 0.0f);
    if (sidechainEnabled) sidechainBuffer.assign(size_t{maxFrames} * sidechainFormat.mChannelsPerFrame, 0.0f);
    sidechainCount = 0;
    prepare(outputFormat.mSampleRate, maxFrames, outCh);
    // Not rendering now: the state is cleared here, and an earlier request with it.
    if (pendingClears.exchange(0, std::memory_order_acquire) & kClearMidi) midiCount = 0;
    reset();
}

}  // namespace zam
