/*
 * Plays a looped source through an Audio Unit on a worker thread that keeps real time by the
 * clock. For each block the thread fills the planar buffers and then renders the unit, which pulls
 * its input from them during that call. start() installs the input callback before it launches the
 * thread; stop() raises a flag and joins. An exception in the thread ends it and becomes the
 * message that failure() hands to other threads.
 */
#include "client/RealTimePlayer.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/HostUnit.h"
#include "client/LoopedSource.h"
#include "client/UnitBuffers.h"
#include "platform/AudioUnitHost.h"

namespace velmora::client {

struct RealTimePlayer::Pull {
    // One block per plane; with a mono source the second keeps the zeros start() gave it.
    std::vector<float> planar[2];
    static OSStatus input(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32 frames,
                          AudioBufferList* io) {
        auto* self = static_cast<Pull*>(refCon);
        for (UInt32 c = 0; c < io->mNumberBuffers && c < 2; ++c) {
            if (frames > self->planar[c].size()) return kAudioUnitErr_TooManyFramesToProcess;
            std::copy_n(self->planar[c].data(), frames, static_cast<float*>(io->mBuffers[c].mData));
        }
        return noErr;
    }
};

RealTimePlayer::RealTimePlayer(std::unique_ptr<PlayerSource> source, unsigned block)
    : source_(std::make_unique<LoopedSource>(std::move(source))), block_(block) {
    // LoopedSource refuses anything but mono or stereo, so channels_ never exceeds the two planes
    // of Pull.
    channels_ = source_->channels();
    sampleRate_ = source_->sampleRate();
}

// The thread works on the members through this, so it must be joined before they are destroyed.
RealTimePlayer::~RealTimePlayer() { stop(); }

void RealTimePlayer::start(AudioUnit unit) {
    pull_ = std::make_unique<Pull>();
    for (auto& p : pull_->planar) p.assign(block_, 0.0f);
    // Set before rendering starts, as a host changes callbacks only while it does not render.
    AURenderCallbackStruct callback{&Pull::input, pull_.get()};
    check(AudioUnitSetProperty(unit, kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0, &callback,
                               sizeof callback),
          "SetProperty(SetRenderCallback)");
    thread_ = std::thread([this, unit] { run(unit); });
}

void RealTimePlayer::stop() {
    // Read once per block, so the join can last through a render and the sleep after it.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

std::optional<std::string> RealTimePlayer::failure() const {
    // Acquire pairs with the release store in run(): once the flag is seen, failure_ is completely
    // written.
    if (!failed_.load(std::memory_order_acquire)) return std::nullopt;
    return failure_;
}

void RealTimePlayer::run(AudioUnit unit) {
    // Ctrl+C belongs to the main thread, which ends the editor.
    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, SIGINT);
    sigaddset(&mask, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &mask, nullptr);
    // Nothing may leave the thread: an exception there would end the whole process.
    try {
        play(unit);
    } catch (const std::exception& e) {
        failure_ = e.what();
        failed_.store(true, std::memory_order_release);
    } catch (...) {
        failure_ = "the source failed";
        failed_.store(true, std::memory_order_release);
    }
}

void RealTimePlayer::play(AudioUnit unit) {
    Pull& pull = *pull_;
    std::vector<float> interleaved(std::size_t{block_} * static_cast<std::size_t>(channels_));
    UnitBuffers list;
    AudioTimeStamp timeStamp{};
    timeStamp.mFlags = kAudioTimeStampSampleTimeValid;
    using Clock = std::chrono::steady_clock;
    const auto blockTime =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(double(block_) / sampleRate_));
    // Due times add up from one start, so a late block shortens the next sleeps instead of
    // shifting all later blocks; 512 frames at 48000 Hz fall due 10.67 ms apart.
    Clock::time_point due = Clock::now();
    while (!stop_) {
        source_->fill(interleaved.data(), block_);
        for (unsigned i = 0; i < block_; ++i)
            for (int c = 0; c < channels_; ++c)
                pull.planar[c][i] =
                    interleaved[std::size_t{i} * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(c)];
        if (const OSStatus status = list.render(unit, timeStamp, channels_, block_); status != noErr)
            throw std::runtime_error("the unit stopped rendering (error " + std::to_string(status) + ")");
        rendered_ += block_;
        due += blockTime;
        std::this_thread::sleep_until(due);
    }
}

}  // namespace velmora::client
