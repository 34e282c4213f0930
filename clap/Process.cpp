// The audio thread: parameter events at their sample offsets, the block rendered in the pieces
// between them, and what the host learns back as events.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "clap/ParameterIds.h"
#include "clap/Plugin.h"
#include "wrapper/HostInput.h"
#include "client/Properties.h"

namespace velmora::clap {

namespace {

// The cast is sound only after the checks: the core event space and type fix the layout, and the
// size says the whole struct is there. A null, foreign or short event gives nullptr, which
// applyEvents steps over.
const clap_event_param_value_t* parameterValue(const clap_event_header_t* e) {
    if (!e || e->space_id != CLAP_CORE_EVENT_SPACE_ID || e->type != CLAP_EVENT_PARAM_VALUE ||
        e->size < sizeof(clap_event_param_value_t))
        return nullptr;
    return reinterpret_cast<const clap_event_param_value_t*>(e);
}

// The -1 in note, port, channel and key is CLAP's wildcard, so the value belongs to the parameter
// as a whole and not to one voice. Time 0 puts the event at the start of the block.
void sendValue(const clap_output_events_t* out, clap_id id, double value) {
    clap_event_param_value_t e{};
    e.header = {sizeof e, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
    e.param_id = id;
    e.note_id = -1;
    e.port_index = -1;
    e.channel = -1;
    e.key = -1;
    e.value = value;
    out->try_push(out, &e.header);
}

void sendGesture(const clap_output_events_t* out, clap_id id, bool begin) {
    clap_event_param_gesture_t e{};
    // Begin and end share one struct and differ only in type. The cast is needed because the
    // choice yields a wider integer, which a braced initializer will not narrow.
    e.header = {sizeof e, 0, CLAP_CORE_EVENT_SPACE_ID,
                static_cast<uint16_t>(begin ? CLAP_EVENT_PARAM_GESTURE_BEGIN : CLAP_EVENT_PARAM_GESTURE_END), 0};
    e.param_id = id;
    out->try_push(out, &e.header);
}

}  // namespace

void Plugin::applyValue(clap_id id, double value) {
    const Target t = target(id);
    // Unknown ids, meters and non-finite values stop here, before anything is stored. A NaN would
    // otherwise pass through the clamps below and reach the conversion to an index.
    if (t.kind == Target::Kind::None || t.kind == Target::Kind::Meter || !std::isfinite(value)) return;
    if (t.kind == Target::Kind::Unit) {
        const velmora::wrapper::PluginParameter& p = *t.parameter;
        value = std::clamp(value, p.minValue, p.maxValue);
        // Stepped parameters move in whole units counted from the minimum, not from zero: with a
        // minimum of 1, a value of 3.4 becomes 1 + round(2.4) = 3.
        if (p.steps > 0) value = p.minValue + std::round(value - p.minValue);
        // Relaxed order is enough for the slot itself, since each value is read on its own.
        values_[t.slot].store(value, std::memory_order_relaxed);
        AudioUnitSetParameter(unit_.unit(), p.id, kAudioUnitScope_Global, 0, static_cast<float>(value), 0);
    } else if (t.kind == Target::Kind::Bypass) {
        const bool on = value >= 0.5;
        values_[t.slot].store(on ? 1.0 : 0.0, std::memory_order_relaxed);
        bypassed_.store(on);
        velmora::client::setProperty<UInt32>(unit_.unit(), kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0,
                                             on ? 1 : 0);
    } else if (programCount() > 0) {
        // Choosing a preset on the unit is not for this thread: its values go in as parameters.
        const auto index = static_cast<size_t>(std::clamp(std::round(value), 0.0, programCount() - 1.0));
        values_[t.slot].store(static_cast<double>(index), std::memory_order_relaxed);
        const velmora::wrapper::FactoryPreset& preset = presets_[index];
        // Tells publishOutputs to send the values stored below, which the host did not set itself.
        programApplied_ = true;
        // Index i means the same parameter in the map, the preset and values_. A preset with fewer
        // values than the map leaves the remaining parameters as they are.
        for (size_t i = 0; i < map_.parameters().size() && i < preset.values.size(); ++i) {
            const velmora::wrapper::PluginParameter& p = map_.parameters()[i];
            if (p.meter) continue;
            AudioUnitSetParameter(unit_.unit(), p.id, kAudioUnitScope_Global, 0, preset.values[i], 0);
            values_[i].store(preset.values[i], std::memory_order_relaxed);
        }
    }
}

// Applies the events from `next` (of `count`) whose time is at most `upTo`.
void Plugin::applyEvents(const clap_input_events_t* in, uint32_t count, uint32_t& next, uint32_t upTo) {
    for (; next < count; ++next) {
        const clap_event_header_t* e = in->get(in, next);
        // Stopping at the first later event relies on the list being sorted by time, as CLAP
        // requires. Since next is a reference, the following call resumes at that event. A null
        // entry is skipped and does not end the walk.
        if (e && e->time > upTo) break;
        if (const clap_event_param_value_t* v = parameterValue(e)) applyValue(v->param_id, v->value);
    }
}

OSStatus Plugin::pull(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32 frames,
                      AudioBufferList* io) {
    auto* self = static_cast<Plugin*>(refCon);
    // offset_ is where the current chunk starts in the host's block, so input and output stay
    // aligned when a block is rendered in pieces.
    return velmora::wrapper::pullHostInput(self->in_, (self->inChannels_), (self->offset_), frames, io);
}

// Inline in process: most blocks are one segment of one chunk.
[[gnu::always_inline]] inline void Plugin::renderSegment(uint32_t from, uint32_t to) {
    for (uint32_t pos = from; pos < to;) {
        // No render call exceeds maxFrames_: 1200 frames with a maximum of 512 go as 512, 512 and
        // 176. The maximum must be above zero, or pos would never advance.
        const uint32_t n = std::min(to - pos, maxFrames_);
        list_.count = channels_;
        // Each channel is a buffer of its own, with its size in bytes (four per float sample) and
        // its pointer moved on to this chunk.
        for (uint32_t c = 0; c < channels_; ++c) list_.buffers[c] = AudioBuffer{1, n * 4u, out_[c] + pos};
        // Must be set before the render call, because pull reads it while supplying that chunk's
        // input.
        offset_ = pos;
        AudioUnitRenderActionFlags flags = 0;
        calls_.render(&flags, &time_, n, reinterpret_cast<AudioBufferList*>(&list_));
        // Advances by the frames of this chunk, so the next chunk or block continues the same
        // timeline.
        time_.mSampleTime += n;
        pos += n;
    }
}

void Plugin::publishOutputs(const clap_output_events_t* out) {
    if (!out) {
        // Without an output list the announcement is dropped, while queued edits stay in edits_
        // for a later call.
        programApplied_ = false;
        return;
    }
    // A program chosen in this block changed the other parameters: the host learns their values.
    if (programApplied_)
        for (size_t i = 0; i < map_.parameters().size(); ++i)
            if (!map_.parameters()[i].meter)
                sendValue(out, map_.parameters()[i].id, values_[i].load(std::memory_order_relaxed));
    // Cleared once the values are out, so the next call does not send them again. Edits follow in
    // queue order, which keeps a gesture's begin, values and end in sequence.
    programApplied_ = false;
    EditQueue::Edit e;
    while (edits_.pop(e)) {
        if (e.kind == EditQueue::Edit::Kind::Value)
            sendValue(out, e.id, e.value);
        else
            sendGesture(out, e.id, e.kind == EditQueue::Edit::Kind::Begin);
    }
}

void Plugin::flush(const clap_input_events_t* in, const clap_output_events_t* out) {
    uint32_t next = 0;
    // UINT32_MAX as the limit makes every event due at once, whatever its time. A null list counts
    // as empty and is never dereferenced.
    applyEvents(in, in ? in->size(in) : 0, next, UINT32_MAX);
    publishOutputs(out);
}

clap_process_status Plugin::process(const clap_process_t* p) {
    if (!p || !active_) return CLAP_PROCESS_ERROR;
    const uint32_t frames = p->frames_count;
    // The channel count must match exactly, because renderSegment indexes the host's pointers up
    // to channels_.
    const bool buffers = p->audio_outputs_count >= 1 && p->audio_outputs &&
                         p->audio_outputs[0].channel_count == channels_ && p->audio_outputs[0].data32;
    if (!buffers) {
        // Nothing to render into: the events still count, as in a flush.
        flush(p->in_events, p->out_events);
        return frames == 0 ? CLAP_PROCESS_CONTINUE : CLAP_PROCESS_ERROR;
    }
    for (uint32_t c = 0; c < channels_; ++c)
        if (!p->audio_outputs[0].data32[c]) return CLAP_PROCESS_ERROR;
    const bool input = p->audio_inputs_count >= 1 && p->audio_inputs && p->audio_inputs[0].data32;
    // Input is optional: without it pull passes on a null pointer and zero channels.
    in_ = input ? p->audio_inputs[0].data32 : nullptr;
    inChannels_ = input ? p->audio_inputs[0].channel_count : 0;
    out_ = p->audio_outputs[0].data32;
    const clap_input_events_t* events = p->in_events;
    const uint32_t count = events ? events->size(events) : 0;
    if (count == 0) {
        // Most blocks carry no events: one piece, nothing to look through.
        renderSegment(0, frames);
    } else {
        uint32_t next = 0;
        for (uint32_t pos = 0; pos < frames;) {
            // With 256 frames and events at 0 and 100, the first is applied, 0 to 100 is rendered,
            // the second is applied, then 100 to 256 is rendered. Every event due at pos is
            // consumed here, so the next one lies later and each pass moves forward.
            applyEvents(events, count, next, pos);
            uint32_t end = frames;
            if (next < count)
                if (const clap_event_header_t* e = events->get(events, next)) end = std::min(frames, e->time);
            renderSegment(pos, end);
            pos = end;
        }
        applyEvents(events, count, next, UINT32_MAX);  // events past the block's end take effect after it
    }
    // A set bit would tell the host that a channel holds one constant value, which is not claimed
    // for rendered audio.
    p->audio_outputs[0].constant_mask = 0;
    // The host's buffers are valid only during this call, so the pointers are not kept.
    in_ = nullptr;
    out_ = nullptr;
    if (programApplied_ || edits_.waiting()) publishOutputs(p->out_events);
    return CLAP_PROCESS_CONTINUE;
}

}  // namespace velmora::clap
