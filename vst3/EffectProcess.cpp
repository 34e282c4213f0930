// The effect's audio processor: bus arrangements, set-up and the render with parameter changes
// taking effect at their sample offsets.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

#include "client/Properties.h"
#include "product/RingOut.h"
#include "vst3/Effect.h"
#include "vst3/ParameterIds.h"
#include "wrapper/HostInput.h"

namespace velmora::vst3 {

using namespace vst3_abi;

namespace {

// Parameter queues one process call can carry: every parameter once, with room for repeats.
constexpr int kMaxQueues = 64;

// The reading place in one host queue during a process call. The ID and count are fetched once,
// and next only moves forward, so no point is applied twice however many segments the block is cut
// into.
struct QueueCursor {
    IParamValueQueue* queue;
    ParamID id;
    int32 count;
    int32 next;  // the first point not yet applied
};

// Zero stands for an arrangement the effect does not take; setBusArrangements refuses on it.
int32 channelsOf(SpeakerArrangement a) {
    if (a == speaker::kMono) return 1;
    if (a == speaker::kStereo) return 2;
    return 0;
}

}  // namespace

tresult Effect::setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                   int32 numOuts) {
    // The channel count sizes the buffer list of every render, so it may not change while the
    // effect is active.
    if (active_) return kResultFalse;
    if (numIns != 1 || numOuts != 1 || !inputs || !outputs) return kResultFalse;
    const int32 channels = channelsOf(inputs[0]);
    // Input and output must be the same arrangement: mono to mono or stereo to stereo.
    if (channels == 0 || inputs[0] != outputs[0]) return kResultFalse;
    channels_ = static_cast<unsigned>(channels);
    return kResultTrue;
}

tresult Effect::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) {
    if ((dir != kInput && dir != kOutput) || index != 0) return kInvalidArgument;
    arr = channels_ == 1 ? speaker::kMono : speaker::kStereo;
    return kResultOk;
}

tresult Effect::canProcessSampleSize(int32 size) {
    if (size == kSample32) return kResultTrue;
    return size == kSample64 ? kResultFalse : kInvalidArgument;
}

uint32 Effect::getLatencySamples() {
    Float64 seconds = 0;
    if (velmora::client::getProperty(unit_.unit(), kAudioUnitProperty_Latency, kAudioUnitScope_Global, 0, seconds) !=
        noErr)
        return 0;
    // The unit reports seconds and the host wants samples: 0.01 s at 48000 Hz gives 480.
    return static_cast<uint32>(std::lround(seconds * setup_.sampleRate));
}

uint32 Effect::getTailSamples() { return static_cast<uint32>(std::ceil(velmora::kRingOutSeconds * setup_.sampleRate)); }

tresult Effect::setupProcessing(ProcessSetup& setup) {
    if (active_) return kResultFalse;
    // Written as !(rate > 0) so that NaN is refused along with zero and negative rates; infinity
    // needs the isfinite test. The block size must be above zero because renderSegment advances by
    // at most that many frames and would otherwise never finish.
    if (setup.symbolicSampleSize != kSample32 || setup.maxSamplesPerBlock <= 0 || setup.maxSamplesPerBlock > 65536 ||
        !(setup.sampleRate > 0) || !std::isfinite(setup.sampleRate))
        return kResultFalse;
    // The unit decides which rates it takes; asked now, so that a refused rate fails here.
    try {
        unit_.setStreamFormats(setup.sampleRate, channels_);
    } catch (const std::exception&) {
        return kResultFalse;
    }
    // Kept only once the unit has accepted the format, so a refused set-up leaves the earlier one
    // in setup_.
    setup_ = setup;
    return kResultOk;
}

tresult Effect::setProcessing(TBool) { return active_ ? kResultOk : kNotInitialized; }

// Applies one host value to values_ and to the unit. process calls it between segments, so the
// unit gets each change at offset 0 and the change is heard from the next segment's first frame.
// Meters, unknown IDs and values that are not finite are dropped.
void Effect::applyAtRenderTime(ParamID id, ParamValue normalized) {
    const Target t = target(id);
    if (t.kind == Target::Kind::None || t.kind == Target::Kind::Meter || !std::isfinite(normalized)) return;
    normalized = std::clamp(normalized, 0.0, 1.0);
    values_[t.slot].store(normalized, std::memory_order_relaxed);
    if (t.kind == Target::Kind::Unit) {
        const auto plain = static_cast<float>(velmora::wrapper::ParameterMap::toPlain(*t.parameter, normalized));
        AudioUnitSetParameter(unit_.unit(), t.parameter->id, kAudioUnitScope_Global, 0, plain, 0);
    } else if (t.kind == Target::Kind::Bypass) {
        const bool on = normalized >= 0.5;
        bypassed_.store(on);
        velmora::client::setProperty<UInt32>(unit_.unit(), kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0,
                                             on ? 1 : 0);
    } else if (programCount() > 0) {
        // Choosing a preset on the unit is not for this thread: its values go in as parameters.
        const auto index =
            static_cast<size_t>(std::min<double>(programCount() - 1, std::floor(normalized * programCount())));
        const velmora::wrapper::FactoryPreset& preset = presets_[index];
        // Tells publishOutputs to send the values changed below to the host.
        programApplied_ = true;
        // Preset values are matched to parameters by position, meters included, so a meter is
        // skipped without shifting the rest. Parameters beyond a shorter preset keep their values.
        for (size_t i = 0; i < unitIds_.size() && i < preset.values.size(); ++i) {
            const velmora::wrapper::PluginParameter& p = map_.parameters()[i];
            if (p.meter) continue;
            AudioUnitSetParameter(unit_.unit(), p.id, kAudioUnitScope_Global, 0, preset.values[i], 0);
            values_[i].store(velmora::wrapper::ParameterMap::toNormalized(p, preset.values[i]),
                             std::memory_order_relaxed);
        }
    }
}

// The unit's input callback, run from within calls_.render. offset_ says where in the host's block
// the current chunk starts, so the unit gets the input frames that belong to the output being
// written.
OSStatus Effect::pull(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32 frames,
                      AudioBufferList* io) {
    auto* self = static_cast<Effect*>(refCon);
    return velmora::wrapper::pullHostInput(self->in_, static_cast<uint32_t>(self->inChannels_),
                                           static_cast<uint32_t>(self->offset_), frames, io);
}

// Inline in process: most blocks are one segment of one chunk.
[[gnu::always_inline]] inline void Effect::renderSegment(int32 from, int32 to) {
    // The unit is set up for at most this many frames a call, so longer segments are cut: 1300
    // frames with a maximum of 512 render as 512, 512 and 276.
    const auto chunkMax = static_cast<int32>(setup_.maxSamplesPerBlock);
    for (int32 pos = from; pos < to;) {
        const int32 n = std::min(to - pos, chunkMax);
        list_.count = channels_;
        for (unsigned c = 0; c < channels_; ++c)
            list_.buffers[c] = AudioBuffer{1, static_cast<UInt32>(n) * 4u, out_[c] + pos};
        // Must be set before the render call, because pull reads it during that call.
        offset_ = pos;
        AudioUnitRenderActionFlags flags = 0;
        calls_.render(&flags, &time_, static_cast<UInt32>(n), reinterpret_cast<AudioBufferList*>(&list_));
        // Moves on by the frames rendered, so the unit sees one continuous timeline across chunks,
        // segments and blocks.
        time_.mSampleTime += n;
        pos += n;
    }
}

void Effect::publishOutputs(ProcessData& data) {
    IParameterChanges* out = data.outputParameterChanges;
    // A program chosen in this block changed the other parameters: the host learns their values.
    if (programApplied_ && out) {
        for (size_t i = 0; i < unitIds_.size(); ++i) {
            const velmora::wrapper::PluginParameter& p = map_.parameters()[i];
            if (p.meter) continue;
            int32 index = 0;
            if (IParamValueQueue* q = out->addParameterData(p.id, index))
                q->addPoint(0, values_[i].load(std::memory_order_relaxed), index);
        }
    }
    programApplied_ = false;
    // The meter is read only for a host that takes it.
    if (!meter_ || !out) return;
    float v = 0;
    if (calls_.globalParameter(meter_->id, &v) != noErr) return;
    int32 index = 0;
    if (IParamValueQueue* q = out->addParameterData(meter_->id, index))
        q->addPoint(0, velmora::wrapper::ParameterMap::toNormalized(*meter_, v), index);
}

tresult Effect::process(ProcessData& data) {
    if (data.symbolicSampleSize != kSample32) return kInvalidArgument;
    QueueCursor cursors[kMaxQueues];
    int queues = 0;
    if (IParameterChanges* changes = data.inputParameterChanges) {
        const int32 count = std::min<int32>(changes->getParameterCount(), kMaxQueues);
        for (int32 i = 0; i < count; ++i)
            if (IParamValueQueue* q = changes->getParameterData(i))
                cursors[queues++] = QueueCursor{q, q->getParameterId(), q->getPointCount(), 0};
    }
    const int32 frames = std::max<int32>(0, data.numSamples);
    // All of this must hold before a buffer is touched. The channel count has to match the one
    // agreed on, since renderSegment writes channels_ buffers.
    const bool canRender = active_ && frames > 0 && data.numOutputs >= 1 && data.outputs &&
                           data.outputs[0].numChannels == static_cast<int32>(channels_) &&
                           data.outputs[0].channelBuffers32 && frames <= 65536;
    if (canRender)
        for (unsigned c = 0; c < channels_; ++c)
            if (!data.outputs[0].channelBuffers32[c]) return kInvalidArgument;

    // Applies every point up to and including `upTo`; the earliest offset left, or `frames`.
    auto applyUpTo = [&](int32 upTo) {
        // Each queue's points must come in rising offset order, as VST3 requires, because the scan
        // of a queue stops at its first point beyond upTo. Points sharing an offset are all
        // applied, and the last one stands.
        int32 next = frames;
        for (int q = 0; q < queues; ++q) {
            QueueCursor& c = cursors[q];
            for (; c.next < c.count; ++c.next) {
                int32 offset = 0;
                ParamValue value = 0;
                if (c.queue->getPoint(c.next, offset, value) != kResultOk) continue;
                if (offset > upTo) {
                    next = std::min(next, offset);
                    break;
                }
                applyAtRenderTime(c.id, value);
            }
        }
        return next;
    };

    if (!canRender) {
        // A flush (no samples) or no buffers to render into: the changes still count.
        applyUpTo(INT32_MAX);
        publishOutputs(data);
        return active_ || frames == 0 ? kResultOk : kNotInitialized;
    }
    // Without an input bus the pointer is null and the channel count 0, which pull passes on as
    // they are.
    in_ = data.numInputs >= 1 && data.inputs ? data.inputs[0].channelBuffers32 : nullptr;
    inChannels_ = data.numInputs >= 1 && data.inputs ? data.inputs[0].numChannels : 0;
    out_ = data.outputs[0].channelBuffers32;
    if (queues == 0) {
        // Most blocks change no parameter: one piece, nothing to look through.
        renderSegment(0, frames);
    } else {
        for (int32 pos = 0; pos < frames;) {
            // Cuts the block at each change: points at 100 and 300 in a block of 512 give the
            // segments 0-100, 100-300 and 300-512. applyUpTo returns only offsets beyond pos, or
            // frames, so every pass moves forward.
            const int32 next = std::min(applyUpTo(pos), frames);
            renderSegment(pos, next);
            pos = next;
        }
        applyUpTo(INT32_MAX);  // points past the block's end take effect after it
    }
    // Clears the per-channel silence bits, so the host treats the output as carrying sound.
    data.outputs[0].silenceFlags = 0;
    // The host's buffers are valid only during this call, so no pointer to them is kept.
    in_ = nullptr;
    out_ = nullptr;
    if (programApplied_ || (meter_ && data.outputParameterChanges)) publishOutputs(data);
    return kResultOk;
}

}  // namespace velmora::vst3
