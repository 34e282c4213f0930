/*
 * Drives the unit from the server's periods: process() cuts a period into slices, renderSlice()
 * points sliceInputs_ at the input and calls the unit, and the unit fetches that input through
 * pullInput() during the same call. The main thread steps in only through pause() and resume(),
 * which exchange two atomic flags with process().
 */
#include "live/LiveRenderer.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "client/HostUnit.h"
#include "live/FileFeed.h"

namespace velmora::live {

LiveRenderer::LiveRenderer(AudioUnit unit, int channels, unsigned maxFrames, FileFeed* feed)
    : unit_(unit), channels_(channels), maxFrames_(maxFrames), feed_(feed) {
    // Sized for the largest slice, so the audio thread never has to grow them.
    for (auto& channel : fed_) channel.assign(maxFrames_, 0.0f);
    time_.mFlags = kAudioTimeStampSampleTimeValid;
    // Set while nothing renders, as a host changes callbacks only then.
    AURenderCallbackStruct callback{&LiveRenderer::pullInput, this};
    velmora::client::check(AudioUnitSetProperty(unit_, kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0,
                                                &callback, sizeof callback),
                           "SetProperty(SetRenderCallback)");
}

// Takes the callback away, since it holds a pointer to this object. The unit must still exist and
// no period may be running.
LiveRenderer::~LiveRenderer() {
    AURenderCallbackStruct none{nullptr, nullptr};
    AudioUnitSetProperty(unit_, kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0, &none, sizeof none);
}

OSStatus LiveRenderer::pullInput(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32,
                                 UInt32 frames, AudioBufferList* io) {
    const auto* self = static_cast<const LiveRenderer*>(refCon);
    for (UInt32 c = 0; c < io->mNumberBuffers && c < 2; ++c) {
        auto* into = static_cast<float*>(io->mBuffers[c].mData);
        // With one channel the index stays 0, so a second buffer gets the same samples.
        const float* from = self->sliceInputs_[std::min<int>(static_cast<int>(c), self->channels_ - 1)];
        if (from)
            std::copy_n(from, frames, into);
        else
            std::fill_n(into, frames, 0.0f);
    }
    return noErr;
}

void LiveRenderer::process(const float* const* inputs, float* const* outputs, unsigned frames) {
    if (pauseWanted_.load(std::memory_order_acquire)) {
        // Confirms from the audio thread itself, so any earlier period has already left the unit.
        paused_.store(true, std::memory_order_release);
        for (int c = 0; c < channels_; ++c) std::fill_n(outputs[c], frames, 0.0f);
        return;
    }
    for (unsigned done = 0; done < frames;) {
        // With a maximum of 512, a period of 1000 frames becomes slices of 512 and 488 at offsets
        // 0 and 512. The maximum must be above zero for the loop to advance.
        const unsigned slice = std::min(frames - done, maxFrames_);
        renderSlice(inputs, outputs, done, slice);
        done += slice;
    }
    rendered_.fetch_add(frames, std::memory_order_relaxed);
}

void LiveRenderer::renderSlice(const float* const* inputs, float* const* outputs, unsigned offset, unsigned frames) {
    if (feed_) {
        float* planar[2] = {fed_[0].data(), fed_[1].data()};
        feed_->read(planar, channels_, frames);
        for (int c = 0; c < channels_; ++c) sliceInputs_[c] = planar[c];
    } else {
        for (int c = 0; c < channels_; ++c) sliceInputs_[c] = inputs[c] + offset;
    }
    // The unit renders straight into the ports' buffers.
    list_.count = static_cast<UInt32>(channels_);
    // Four bytes per float sample: 512 frames make 2048 bytes.
    for (int c = 0; c < channels_; ++c) list_.buffers[c] = AudioBuffer{1, frames * 4u, outputs[c] + offset};
    AudioUnitRenderActionFlags flags = 0;
    const OSStatus status =
        AudioUnitRender(unit_, &flags, &time_, 0, frames, reinterpret_cast<AudioBufferList*>(&list_));
    // Advances after a failed slice too, so the unit's timeline keeps step with the output.
    time_.mSampleTime += frames;
    if (status != noErr) {
        failures_.fetch_add(1, std::memory_order_relaxed);
        for (int c = 0; c < channels_; ++c) std::fill_n(outputs[c] + offset, frames, 0.0f);
    }
}

bool LiveRenderer::pause(int milliseconds) {
    // resume() leaves paused_ set, so it is cleared before the new request; otherwise an old
    // confirmation would end the wait at once.
    paused_.store(false, std::memory_order_release);
    pauseWanted_.store(true, std::memory_order_release);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!paused_.load(std::memory_order_acquire)) {
        if (std::chrono::steady_clock::now() > until) {
            // Withdraws the request, or later periods would stay silent though the caller was told
            // the pause failed.
            pauseWanted_.store(false, std::memory_order_release);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void LiveRenderer::resume() { pauseWanted_.store(false, std::memory_order_release); }

}  // namespace velmora::live
