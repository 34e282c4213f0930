#include "plugin/Velmora.h"

#include "plugin/VelmoraInfo.h"
#include "plugin/VelmoraTables.h"
#include "product/Parameters.h"

namespace velmora {

Velmora::Velmora(AudioComponentInstance instance, const AudioComponentDescription& desc)
    : AudioUnitBase(instance, desc, parameterTable(), presetTable(), channelTable()) {
    viewFactoryClass = kViewFactoryClass;
}

void Velmora::prepare(double sampleRate, unsigned, unsigned) { dsp.prepare(sampleRate); }

void Velmora::reset() {
    dsp.clearRunningState();
    values[kMeter].store(0.0f);
}

void Velmora::clearReadings() { values[kMeter].store(0.0f); }

Params Velmora::snapshot() const {
    return paramsFrom([this](unsigned id) { return values[id].load(std::memory_order_relaxed); });
}

void Velmora::process(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    const unsigned edits = valueEdits();
    const bool edited = edits != snapshotEdits;
    if (edited) {
        snapshotParams = snapshot();
        snapshotEdits = edits;
    }
    dsp.process(in, out, static_cast<int>(channels), static_cast<int>(frames), snapshotParams, !edited);
    values[kMeter].store(dsp.meterReading());
    // A Reset that came in while this block ran has zeroed METER already; the reading of the
    // state it is about to clear must not outlast it. Stored first and checked after, so either
    // this check sees the request or the requester's zero comes after this store.
    if (clearPending()) clearReadings();
}

}  // namespace velmora
