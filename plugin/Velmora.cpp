#include "plugin/Velmora.h"

#include "plugin/VelmoraInfo.h"
#include "plugin/VelmoraTables.h"

namespace {

// Nearest index, halves up: add 0.5 and truncate.
int rounded(float v) { return static_cast<int>(v + 0.5f); }

}  // namespace

Velmora::Velmora(AudioComponentInstance instance, const AudioComponentDescription& desc)
    : AudioUnitBase(instance, desc, velmora::parameterTable(), velmora::presetTable(),
                    velmora::channelTable()) {}

void Velmora::prepare(double sampleRate, unsigned, unsigned) { dsp.prepare(sampleRate); }

void Velmora::reset() {
    dsp.clearRunningState();
    values[velmora::kMeter].store(0.0f);
}

velmora::Params Velmora::snapshot() const {
    using namespace velmora;
    auto value = [this](unsigned id) { return values[id].load(std::memory_order_relaxed); };
    Params p;
    p.power = rounded(value(kPower)) != 0;
    p.mode = rounded(value(kMode));
    p.cartridge = rounded(value(kCartridge));
    p.dry = value(kDry) / 10.0f;
    p.wet = value(kWet) / 10.0f;
    p.comp = value(kComp) / 10.0f;
    p.levelDb = value(kLevel);
    p.lowFreq = rounded(value(kLowFreq));
    p.midFreq = rounded(value(kMidFreq));
    p.highFreq = rounded(value(kHighFreq));
    p.levelInDb = value(kLevelIn);
    return p;
}

void Velmora::process(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    dsp.process(in, out, static_cast<int>(channels), static_cast<int>(frames), snapshot());
    values[velmora::kMeter].store(dsp.meterReading(), std::memory_order_relaxed);
}
