/*
 * Opens the product unit through its factory, feeds it a sine and checks what it gives back. The
 * constructor caches each parameter's range, which requireValuesInRange later compares with fresh
 * readings. render builds the buffer list, keeps the sample clock and checks the output, while the
 * unit pulls its input from source_ through the callback set at construction.
 */
#include "tests/fuzz/ProductUnit.h"

#include <cmath>
#include <cstring>

#include "framework/Dispatch.h"
#include "platform/AudioUnitHost.h"
#include "plugin/Velmora.h"
#include "tests/fuzz/Check.h"

namespace fuzz {

OSStatus SignalSource::pull(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32 frames,
                            AudioBufferList* io) {
    auto* self = static_cast<SignalSource*>(refCon);
    for (UInt32 c = 0; c < io->mNumberBuffers; ++c) {
        auto* out = static_cast<float*>(io->mBuffers[c].mData);
        for (UInt32 i = 0; i < frames; ++i) out[i] = 0.9f * std::sin(self->phase + 0.03f * static_cast<float>(i));
    }
    // The phase moves on only after all buffers are filled, so every channel carries the same sine
    // and the next pull continues it. From phase 0, 256 frames advance 7.68 radians, stored as
    // about 1.40.
    self->phase = std::fmod(self->phase + 0.03f * static_cast<float>(frames), 6.2831853f);
    return noErr;
}

ProductUnit::ProductUnit() {
    const AudioComponentDescription desc = productDescription();
    AudioComponentPlugInInterface* record = zam::Dispatch<velmora::Velmora>::factory(&desc);
    require(record != nullptr, "the factory returns a record");
    // Opened directly, the record serves as its own instance, and the same pointer becomes unit_
    // for the calls that follow.
    require(record->Open(record, reinterpret_cast<AudioComponentInstance>(record)) == noErr, "Open succeeds");
    unit_ = reinterpret_cast<AudioUnit>(record);

    for (unsigned id = 0; id < velmora::kParamCount; ++id) {
        AudioUnitParameterInfo info{};
        UInt32 size = sizeof info;
        require(AudioUnitGetProperty(unit_, kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global, id, &info,
                                     &size) == noErr,
                "every parameter has info");
        min_[id] = info.minValue;
        max_[id] = info.maxValue;
        meter_[id] = (info.flags & kAudioUnitParameterFlag_MeterReadOnly) != 0;
    }
    // The unit keeps a pointer to source_, a member of this object, so the object must stay where
    // it is while the unit lives.
    AURenderCallbackStruct callback{&SignalSource::pull, &source_};
    require(AudioUnitSetProperty(unit_, kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0, &callback,
                                 sizeof callback) == noErr,
            "the input callback is accepted");
}

ProductUnit::~ProductUnit() { AudioComponentInstanceDispose(unit_); }

Values ProductUnit::values() const {
    Values v{};
    for (unsigned id = 0; id < velmora::kParamCount; ++id)
        require(AudioUnitGetParameter(unit_, id, kAudioUnitScope_Global, 0, &v[id]) == noErr,
                "every parameter can be read");
    return v;
}

void ProductUnit::requireValuesInRange() const {
    const Values v = values();
    // A NaN fails both comparisons, so it is caught here without a separate test.
    for (unsigned id = 0; id < velmora::kParamCount; ++id)
        require(v[id] >= min_[id] && v[id] <= max_[id], "every parameter value stays within its range");
}

AUPreset ProductUnit::presentPreset() const {
    AUPreset preset{};
    UInt32 size = sizeof preset;
    require(AudioUnitGetProperty(unit_, kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, &preset, &size) ==
                noErr,
            "the present preset can be read");
    return preset;
}

UInt32 ProductUnit::outputChannels() const {
    AudioStreamBasicDescription format{};
    UInt32 size = sizeof format;
    require(AudioUnitGetProperty(unit_, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &format, &size) ==
                noErr,
            "the output format can be read");
    return format.mChannelsPerFrame;
}

OSStatus ProductUnit::render(UInt32 frames, bool hostBuffers, int bufferCount) {
    const UInt32 buffers = bufferCount >= 0 ? static_cast<UInt32>(bufferCount) : outputChannels();
    // The buffer list is variable in length, so it lives in raw bytes sized for the count,
    // including a count of zero.
    std::vector<unsigned char> storage(sizeof(AudioBufferList) + sizeof(AudioBuffer) * (buffers + 1));
    auto* list = reinterpret_cast<AudioBufferList*>(storage.data());
    list->mNumberBuffers = buffers;
    if (hostBuffers) host_.assign(size_t{frames} * buffers, 0.0f);
    // One buffer per channel, four bytes per float. Null data asks the unit to supply its own
    // memory; otherwise channel c starts at frames * c in host_.
    for (UInt32 c = 0; c < buffers; ++c)
        list->mBuffers[c] = {1, frames * 4, hostBuffers ? host_.data() + size_t{frames} * c : nullptr};

    AudioUnitRenderActionFlags flags = 0;
    const OSStatus result = AudioUnitRender(unit_, &flags, &time_, 0, frames, list);
    // The clock advances even when the render failed.
    time_.mSampleTime += frames;
    if (result != noErr) return result;
    for (UInt32 c = 0; c < buffers; ++c) {
        // The pointer is read back from the list because the unit may have put its own there.
        const auto* out = static_cast<const float*>(list->mBuffers[c].mData);
        require(out != nullptr, "a rendered buffer has data");
        for (UInt32 i = 0; i < frames; ++i) require(std::isfinite(out[i]), "rendered output is finite");
    }
    return result;
}

}  // namespace fuzz
