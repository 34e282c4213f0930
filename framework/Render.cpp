/*
 * Runs one render call: checks the request, carries out pending clears, pulls the inputs, and
 * processes or bypasses the audio. An instrument goes straight to renderInstrument; an effect
 * first pulls its main input from a callback or a connected unit. Queued MIDI events split the
 * processing into sub-blocks, so each takes effect at its own sample. The channels of the scratch
 * buffers lie maxFrames apart, the layout made by allocateAndPrepare. Pre-render and post-render
 * notifications enclose the work, also when the input pull fails.
 */
#include <algorithm>
#include <cstring>

#include "framework/AudioUnitBase.h"
#include "platform/AudioUnitHost.h"
#include "platform/FloatingPoint.h"

namespace zam {

namespace {

// A buffer supplied by the host is kept, and the fallback is used only where mData is null. The
// byte size is set either way: 256 frames give 1024 bytes.
void pointAtScratch(AudioBuffer& buffer, float* fallback, UInt32 frames) {
    if (!buffer.mData) buffer.mData = fallback;
    buffer.mNumberChannels = 1;
    buffer.mDataByteSize = frames * sizeof(float);
}

// Stable insertion sort by offset: keeps arrival order for equal offsets without allocating.
void sortByOffset(MIDIEvent* events, UInt32 count) {
    for (UInt32 i = 1; i < count; ++i) {
        const MIDIEvent e = events[i];
        UInt32 j = i;
        // The comparison must stay strict, or events at the same offset would swap. Offsets 64, 0,
        // 64 become 0, 64, 64 with the first 64 still ahead of the second.
        while (j > 0 && events[j - 1].offset > e.offset) {
            events[j] = events[j - 1];
            --j;
        }
        events[j] = e;
    }
}

}  // namespace

OSStatus AudioUnitBase::render(AudioUnitRenderActionFlags* ioActionFlags, const AudioTimeStamp* timeStamp,
                               UInt32 outputBusNumber, UInt32 frames, AudioBufferList* ioData) {
    if (!initialized) return kAudioUnitErr_Uninitialized;
    if (outputBusNumber != 0) return kAudioUnitErr_InvalidElement;
    // The scratch buffers hold maxFrames per channel, so a longer block would run into the next
    // channel or past the end.
    if (frames > maxFrames) return kAudioUnitErr_TooManyFramesToProcess;
    if (!ioData || !timeStamp) return paramErr;
    lastTimeStamp = *timeStamp;
    const UInt32 outCh = outputFormat.mChannelsPerFrame;
    if (ioData->mNumberBuffers != outCh) return kAudioUnitErr_FormatNotSupported;

    const AudioUnitRenderActionFlags flags = ioActionFlags ? *ioActionFlags : 0;
    // Every refusal above returns before this call, so listeners never see a pre-render without a
    // matching post-render.
    renderNotifications.call(flags | kAudioUnitRenderAction_PreRender, timeStamp, 0, frames, ioData);

    platform::DenormalGuard denormals;
    // Only the first `channels` are set and only they are read.
    float* out[kMaxBusChannels];
    const UInt32 channels = std::min(outCh, kMaxBusChannels);

    // Bypass is read before the reset request: a render that sees bypass turned off also sees
    // the reset requested with it.
    const bool bypass = bypassed.load();
    if (pendingClears.load(std::memory_order_relaxed) != 0) {
        // The exchange takes all requested bits at once and leaves zero, so a request that arrives
        // later waits for the next render. The plain load before it spares renders without a
        // request the costlier exchange.
        const unsigned clears = pendingClears.exchange(0, std::memory_order_acquire);
        if (clears & kClearRunningState) reset();
        if (clears & kClearMidi) midiCount = 0;
    }

    if (isInstrument) {
        for (UInt32 i = 0; i < channels; ++i) {
            pointAtScratch(ioData->mBuffers[i], outputBuffer.data() + size_t{i} * maxFrames, frames);
            out[i] = static_cast<float*>(ioData->mBuffers[i].mData);
        }
        pullSidechain(timeStamp, frames);
        renderInstrument(out, outCh, frames);
        renderCount.fetch_add(1);
    } else {
        const UInt32 inCh = std::min(inputFormat.mChannelsPerFrame, kMaxBusChannels);
        // Rebuilt for every render, because the source may have changed the count or the pointers
        // last time. With maxFrames at 512, channel 1 starts at float 512 even in a 64-frame
        // block.
        inputList->mNumberBuffers = inCh;
        const UInt32 bytes = frames * sizeof(float);
        float* const inputBase = inputBuffer.data();
        for (UInt32 i = 0; i < inCh; ++i)
            inputList->mBuffers[i] = AudioBuffer{1, bytes, inputBase + size_t{i} * maxFrames};
        AudioUnitRenderActionFlags pullFlags = 0;
        // Stays in place when there is neither a callback nor a connection, and then takes the
        // same exit as a failed pull.
        OSStatus result = kAudioUnitErr_NoConnection;
        if (inputCallback.inputProc)
            result =
                inputCallback.inputProc(inputCallback.inputProcRefCon, &pullFlags, timeStamp, 0, frames, inputList);
        else if (inputConnection.sourceAudioUnit)
            result = AudioUnitRender(inputConnection.sourceAudioUnit, &pullFlags, timeStamp,
                                     inputConnection.sourceOutputNumber, frames, inputList);
        if (result != noErr) {
            // Even on failure the host gets valid pointers and sizes, so the post-render listeners
            // can look at the buffers.
            for (UInt32 i = 0; i < channels; ++i)
                pointAtScratch(ioData->mBuffers[i], outputBuffer.data() + size_t{i} * maxFrames, frames);
            renderNotifications.call(flags | kAudioUnitRenderAction_PostRender | kAudioUnitRenderAction_PostRenderError,
                                     timeStamp, 0, frames, ioData);
            return result;
        }

        pullSidechain(timeStamp, frames);
        const float* in[kMaxBusChannels] = {};
        // The source may have pointed the buffers at its own memory.
        for (UInt32 i = 0; i < inCh; ++i) in[i] = static_cast<const float*>(inputList->mBuffers[i].mData);
        for (UInt32 i = 0; i < channels; ++i) {
            // With in-place processing, an output buffer the host left null shares the input
            // channel's memory, so process may get equal in and out pointers. Outputs without a
            // matching input still use scratch memory.
            float* fallback =
                (i < inCh && inPlace) ? const_cast<float*>(in[i]) : outputBuffer.data() + size_t{i} * maxFrames;
            pointAtScratch(ioData->mBuffers[i], fallback, frames);
            out[i] = static_cast<float*>(ioData->mBuffers[i].mData);
        }

        if (bypass) {
            // The last input channel feeds any further outputs, so mono input reaches both sides
            // of a stereo output. The inCh > 0 test keeps inCh - 1 from wrapping around.
            for (UInt32 i = 0; i < channels && inCh > 0; ++i) {
                const float* source = in[std::min(i, inCh - 1)];
                // The copy is skipped where input and output share memory; memmove also copes with
                // a partial overlap.
                if (source && out[i] && source != out[i]) std::memmove(out[i], source, size_t{frames} * sizeof(float));
            }
        } else {
            if (midiCount > 0)
                renderEffectMIDI(in, out, outCh, frames);
            else
                process(in, out, outCh, frames);
            renderCount.fetch_add(1);
        }
        // Offsets apply to this block only, so events are dropped even if bypass kept them from
        // being handled.
        midiCount = 0;
    }

    renderNotifications.call(flags | kAudioUnitRenderAction_PostRender, timeStamp, 0, frames, ioData);
    return noErr;
}

void AudioUnitBase::renderEffectMIDI(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    renderAroundMIDI(in, out, channels, frames);
}

void AudioUnitBase::renderInstrument(float* const* out, unsigned channels, unsigned frames) {
    renderAroundMIDI(nullptr, out, channels, frames);
}

// Runs process in sub-blocks that start at the offsets of the queued events; an instrument
// has no input table (in is null).
void AudioUnitBase::renderAroundMIDI(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    // The loop below walks the queue once, so it needs the events in time order.
    sortByOffset(midiQueue, midiCount);
    const unsigned inCh = in ? std::min(inputFormat.mChannelsPerFrame, kMaxBusChannels) : 0;
    const unsigned outCh = std::min(channels, kMaxBusChannels);
    UInt32 k = 0;
    for (unsigned pos = 0; pos < frames;) {
        while (k < midiCount && midiQueue[k].offset <= pos) handleMIDI(midiQueue[k++]);
        // The next block ends at the next event or at the end of the render. With 256 frames and
        // events at 0, 100 and 100, process runs for 0 to 99 and 100 to 255, and both later events
        // are handled between the two.
        unsigned end = (k < midiCount && midiQueue[k].offset < frames) ? midiQueue[k].offset : frames;
        if (end <= pos) end = pos + 1;
        const float* subIn[kMaxBusChannels] = {};
        float* subOut[kMaxBusChannels] = {};
        // Null channels stay null, because adding an offset would make them look valid to process.
        for (unsigned c = 0; c < inCh; ++c) subIn[c] = in[c] ? in[c] + pos : nullptr;
        for (unsigned c = 0; c < outCh; ++c) subOut[c] = out[c] ? out[c] + pos : nullptr;
        process(in ? subIn : nullptr, subOut, channels, end - pos);
        pos = end;
    }
    while (k < midiCount) handleMIDI(midiQueue[k++]);
    // Events at or past the end of the block were handed over after the last sub-block, so none is
    // lost when the queue is emptied.
    midiCount = 0;
}

void AudioUnitBase::pullEnabledSidechain(const AudioTimeStamp* timeStamp, UInt32 frames) {
    const UInt32 scCh = std::min(sidechainFormat.mChannelsPerFrame, kMaxBusChannels);
    if (!sidechainCallback.inputProc && !sidechainConnection.sourceAudioUnit) return;
    // The channel pointers below are computed without further checks, so the buffer must already
    // have the full size for the current format.
    if (sidechainBuffer.size() < size_t{maxFrames} * sidechainFormat.mChannelsPerFrame) return;
    sidechainList->mNumberBuffers = scCh;
    for (UInt32 i = 0; i < scCh; ++i) {
        AudioBuffer& b = sidechainList->mBuffers[i];
        b.mNumberChannels = 1;
        b.mDataByteSize = frames * sizeof(float);
        b.mData = sidechainBuffer.data() + size_t{i} * maxFrames;
    }
    AudioUnitRenderActionFlags pullFlags = 0;
    const OSStatus result = sidechainCallback.inputProc
                                ? sidechainCallback.inputProc(sidechainCallback.inputProcRefCon, &pullFlags, timeStamp,
                                                              isInstrument ? 0 : 1, frames, sidechainList)
                                : AudioUnitRender(sidechainConnection.sourceAudioUnit, &pullFlags, timeStamp,
                                                  sidechainConnection.sourceOutputNumber, frames, sidechainList);
    if (result != noErr) return;
    // Read again after the pull, since the source may have changed the buffer count, and then
    // capped to the size of sidechainPtrs.
    const UInt32 n = sidechainList->mNumberBuffers;
    if (n == 0) return;
    const UInt32 count = std::min(n, kMaxBusChannels);
    for (UInt32 i = 0; i < count; ++i) {
        if (!sidechainList->mBuffers[i].mData) return;
        sidechainPtrs[i] = static_cast<const float*>(sidechainList->mBuffers[i].mData);
    }
    // Set last, once every pointer is known to be usable. Each earlier return leaves the count as
    // it was, so a half-filled pointer table is not announced.
    sidechainCount = count;
}

}  // namespace zam
