#pragma once

#include <array>
#include <vector>

#include "platform/AudioUnitTypes.h"
#include "plugin/VelmoraInfo.h"
#include "product/Parameters.h"

namespace fuzz {

using Values = std::array<float, velmora::kParamCount>;

inline AudioComponentDescription productDescription() {
    return {velmora::kComponentType, velmora::kComponentSubType, velmora::kComponentManufacturer, 0, 0};
}

// A bounded input signal, delivered the way a host's render callback delivers it.
struct SignalSource {
    float phase = 0.0f;
    static OSStatus pull(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32 frames,
                         AudioBufferList* io);
};

// The product unit, opened through its factory linked into this program (so coverage reaches
// the framework) and fed by a SignalSource. Not initialized until asked.
class ProductUnit {
  public:
    ProductUnit();
    ~ProductUnit();
    ProductUnit(const ProductUnit&) = delete;
    ProductUnit& operator=(const ProductUnit&) = delete;

    operator AudioUnit() const { return unit_; }
    SignalSource& source() { return source_; }

    float minValue(unsigned id) const { return min_[id]; }
    float maxValue(unsigned id) const { return max_[id]; }
    bool isMeter(unsigned id) const { return meter_[id]; }
    Values values() const;
    void requireValuesInRange() const;
    // The present preset; the caller releases its name.
    AUPreset presentPreset() const;

    // Renders through the unit's own buffers, or the host's when hostBuffers; output that
    // comes back must be finite. The buffer count follows the output format unless told.
    OSStatus render(UInt32 frames, bool hostBuffers = false, int bufferCount = -1);
    UInt32 outputChannels() const;

  private:
    AudioUnit unit_ = nullptr;
    SignalSource source_;
    Values min_{}, max_{};
    std::array<bool, velmora::kParamCount> meter_{};
    AudioTimeStamp time_{};
    std::vector<float> host_;
};

}  // namespace fuzz
