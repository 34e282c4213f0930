/*
 * Gives the checks their shared tools: assertions that throw, readers for a unit's parameters and
 * settings, and a rig that feeds a unit a tone and collects its output. A failed expectation
 * becomes a std::runtime_error whose text says what went wrong. The rig sets formats and its
 * callback when built, but leaves initializing to the caller. From then on each render makes the
 * unit pull input from the rig, which can record it for comparison. Sample time and tone position
 * carry over from one render() to the next, so successive calls form one continuous signal.
 */
#include "host/validate/Support.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>

#include "client/Properties.h"

namespace velmora::host::validate {

namespace {

// The peak level; 20 log10(0.25) is about -12 dBFS, which leaves headroom for effects that add
// gain.
constexpr float kToneLevel = 0.25f;

// A buffer list with room for the most channels a bus may have.
struct BufferList {
    // These two members must mirror AudioBufferList, a count followed directly by the buffers,
    // because get() reinterprets the object as one. The system type declares a single buffer; the
    // array here provides the storage for up to 8, so count must not exceed that.
    UInt32 count = 0;
    AudioBuffer buffers[8]{};
    AudioBufferList* get() { return reinterpret_cast<AudioBufferList*>(this); }
};

}  // namespace

// The message is built by the caller even when the test holds, which is worth remembering inside
// loops over samples.
void expect(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error(what);
}

void expectCode(OSStatus got, OSStatus want, const std::string& call) {
    if (got != want) throw std::runtime_error(call + " gave " + resultText(got) + ", expected " + resultText(want));
}

// A parameter flagged both writable and meter is left out, so callers can expect each one returned
// to keep what they write.
std::vector<ParameterDescription> writableParameters(const HostUnit& unit) {
    std::vector<ParameterDescription> out;
    for (ParameterDescription& p : unit.parameters())
        if ((p.info.flags & kAudioUnitParameterFlag_IsWritable) &&
            !(p.info.flags & kAudioUnitParameterFlag_MeterReadOnly))
            out.push_back(std::move(p));
    return out;
}

std::vector<float> parameterValues(const HostUnit& unit) {
    std::vector<float> out;
    for (const ParameterDescription& p : unit.parameters()) out.push_back(unit.parameter(p.id));
    return out;
}

AudioUnitParameterID unusedParameterID(AudioUnit unit) {
    UInt32 size = 0;
    check(AudioUnitGetPropertyInfo(unit, kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, &size, nullptr),
          "ParameterList");
    // The size is in bytes, so it is divided into a number of IDs. The same variable then tells
    // the second call how much room there is.
    std::vector<AudioUnitParameterID> ids(size / sizeof(AudioUnitParameterID));
    // Without parameters there is no buffer to fill, so the second call is skipped and the result
    // is 0.
    if (!ids.empty())
        check(
            AudioUnitGetProperty(unit, kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, ids.data(), &size),
            "ParameterList");
    AudioUnitParameterID next = 0;
    // Ends up one above the highest ID, whatever the order: 3, 7, 5 gives 8. Gaps are not used.
    for (AudioUnitParameterID id : ids) next = std::max(next, id + 1);
    return next;
}

// Formats are compared byte by byte and values as floats, so a snapshot that holds a NaN is not
// equal even to itself.
bool UnitSnapshot::operator==(const UnitSnapshot& o) const {
    return values == o.values && std::memcmp(&input, &o.input, sizeof input) == 0 &&
           std::memcmp(&output, &o.output, sizeof output) == 0 && maxFrames == o.maxFrames && bypass == o.bypass &&
           present.number == o.present.number && present.name == o.present.name;
}

UnitSnapshot snapshot(const HostUnit& unit) {
    UnitSnapshot s;
    const AudioUnit u = unit.unit();
    // Includes the meters, so two snapshots with rendering in between can differ although no
    // setting was changed.
    s.values = parameterValues(unit);
    check(getProperty(u, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Input, 0, s.input), "input StreamFormat");
    check(getProperty(u, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, s.output), "output StreamFormat");
    check(getProperty(u, kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, s.maxFrames),
          "MaximumFramesPerSlice");
    check(getProperty(u, kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0, s.bypass), "BypassEffect");
    s.present = presentPreset(u);
    return s;
}

ToneRig::ToneRig(const Bundle& bundle, double sampleRate, UInt32 channels)
    : unit_(bundle), sampleRate_(sampleRate), channels_(channels) {
    unit_.setStreamFormats(sampleRate, channels);
    // The unit keeps this pointer for its callback, so the rig must not be copied or moved once it
    // is built.
    unit_.setRenderCallback(&ToneRig::pull, this);
    time_.mFlags = kAudioTimeStampSampleTimeValid;
}

OSStatus ToneRig::pull(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32 frames,
                       AudioBufferList* io) {
    auto* self = static_cast<ToneRig*>(refCon);
    for (UInt32 c = 0; c < io->mNumberBuffers; ++c) {
        auto* out = static_cast<float*>(io->mBuffers[c].mData);
        // Input is written into buffers the caller provides. The position has not moved at this
        // point, so a failed pull does not shift the tone.
        if (!out) return paramErr;
        // A different pitch per channel, so a swapped channel would show.
        const double step = 2.0 * std::numbers::pi * 440.0 * (1.0 + 0.5 * c) / self->sampleRate_;
        for (UInt32 i = 0; i < frames; ++i)
            out[i] = kToneLevel * static_cast<float>(std::sin(step * static_cast<double>(self->position_ + i)));
        if (self->record_ && c < self->record_->size())
            (*self->record_)[c].insert((*self->record_)[c].end(), out, out + frames);
    }
    // Advanced once, after all channels, so that they all start the block at the same position.
    self->position_ += frames;
    return noErr;
}

// Renders in blocks until the frames are done; the last block may be shorter. block must be at
// least 1, or the loop would make no progress. With input given, the old recording is dropped and
// the frames pulled during this call are stored there.
Planar ToneRig::render(size_t frames, UInt32 block, Planar* input, bool hostBuffers) {
    Planar out(channels_);
    if (input) input->assign(channels_, {});
    record_ = input;
    std::vector<std::vector<float>> scratch(channels_, std::vector<float>(block));
    BufferList list;
    for (size_t done = 0; done < frames;) {
        const auto n = static_cast<UInt32>(std::min<size_t>(block, frames - done));
        // The list is filled in anew for each block, because the unit may have put its own
        // pointers in it and the byte size changes with n.
        list.count = channels_;
        for (UInt32 c = 0; c < channels_; ++c)
            list.buffers[c] = AudioBuffer{1, n * 4u, hostBuffers ? scratch[c].data() : nullptr};
        AudioUnitRenderActionFlags flags = 0;
        const OSStatus result = AudioUnitRender(unit(), &flags, &time_, 0, n, list.get());
        if (result != noErr) {
            // The recording belongs to the caller and may be gone after the throw, so the rig lets
            // go of it first.
            record_ = nullptr;
            throw std::runtime_error("Render of " + std::to_string(n) + " frames gave " + resultText(result));
        }
        for (UInt32 c = 0; c < channels_; ++c) {
            // Read through the list and not from scratch, since with null pointers passed in the
            // samples are in buffers the unit supplied.
            const auto* data = static_cast<const float*>(list.buffers[c].mData);
            expect(data != nullptr, "Render left an output buffer without data");
            out[c].insert(out[c].end(), data, data + n);
        }
        time_.mSampleTime += n;
        done += n;
    }
    record_ = nullptr;
    return out;
}

// Returns the code instead of throwing, so a check can expect a refusal. The output is dropped and
// the sample time is not advanced.
OSStatus ToneRig::renderOnce(UInt32 frames) {
    std::vector<std::vector<float>> scratch(channels_, std::vector<float>(frames));
    BufferList list;
    list.count = channels_;
    for (UInt32 c = 0; c < channels_; ++c) list.buffers[c] = AudioBuffer{1, frames * 4u, scratch[c].data()};
    AudioUnitRenderActionFlags flags = 0;
    return AudioUnitRender(unit(), &flags, &time_, 0, frames, list.get());
}

}  // namespace velmora::host::validate
