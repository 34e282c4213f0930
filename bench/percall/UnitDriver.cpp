// The unit through the client library: opened through its bundle's factory, fed by a render
// callback and rendered into the host's buffers with AudioUnitRender.
#include <cstring>

#include "bench/percall/Driver.h"
#include "client/Bundle.h"
#include "client/HostUnit.h"
#include "product/Parameters.h"

namespace percall {

namespace {

// Opens the unit from its bundle and sets it up once. For each block, beforeCall() points the
// output list at the driver's buffers, and call() renders; during that render the unit asks pull()
// for input, which copies what the host put in input(). That copy is therefore part of the counted
// call.
class UnitDriver final : public Driver {
  public:
    explicit UnitDriver(uint32_t block)
        : buffers_(block), bundle_(velmora::client::Bundle::open(VELMORA_BUNDLE_DIR)), unit_(bundle_) {
        // Formats and the maximum frame count are settled before initialize(), as a unit sizes its
        // resources there.
        unit_.setStreamFormats(kRate, 2);
        unit_.setMaximumFrames(block);
        unit_.setRenderCallback(&UnitDriver::pull, this);
        unit_.initialize();
        unit_.setParameter(velmora::kComp, 7.0f);
        unit_.setParameter(velmora::kWet, 7.0f);
        time_.mFlags = kAudioTimeStampSampleTimeValid;
    }
    float* input(int c) override { return buffers_.in[c].data(); }
    const float* output(int c) const override { return buffers_.out[c].data(); }
    void beforeCall(uint32_t frames) override {
        list_.count = 2;
        // Rebuilt before each call because a render may change the list's pointers and sizes. One
        // channel per buffer at four bytes a sample: 16 frames make 64 bytes.
        for (int c = 0; c < 2; ++c) list_.buffers[c] = AudioBuffer{1, frames * 4u, buffers_.out[c].data()};
    }
    void call(uint32_t frames) override {
        AudioUnitRenderActionFlags flags = 0;
        AudioUnitRender(unit_.unit(), &flags, &time_, 0, frames, reinterpret_cast<AudioBufferList*>(&list_));
        // Each render gets a new sample time, following on from the last.
        time_.mSampleTime += frames;
    }

  private:
    static OSStatus pull(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32 frames,
                         AudioBufferList* io) {
        auto* self = static_cast<UnitDriver*>(refCon);
        for (UInt32 c = 0; c < io->mNumberBuffers && c < 2; ++c)
            std::memcpy(io->mBuffers[c].mData, self->buffers_.in[c].data(), frames * sizeof(float));
        return noErr;
    }

    StereoBlock buffers_;
    velmora::client::Bundle bundle_;
    velmora::client::HostUnit unit_;
    AudioTimeStamp time_{};
    // Laid out like AudioBufferList, which declares room for one buffer, but with room for two.
    struct {
        UInt32 count;
        AudioBuffer buffers[2];
    } list_{};
};

}  // namespace

std::unique_ptr<Driver> openUnit(uint32_t block) { return std::make_unique<UnitDriver>(block); }

}  // namespace percall
