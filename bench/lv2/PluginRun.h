#pragma once

#include <lilv/lilv.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "lv2/UridMap.h"

namespace lv2bench {

// Velmora's stereo LV2 plug-in from the bundle in `lv2Dir`, loaded into `world`; throws when the
// bundle does not hold it.
const LilvPlugin* loadVelmoraStereo(LilvWorld* world, const char* lv2Dir);

// One stereo LV2 plug-in instance with every port connected: audio to two-channel block
// buffers, controls to their defaults unless set, atom inputs to an empty sequence.
class PluginRun {
  public:
    PluginRun(LilvWorld* world, const LilvPlugin* plugin, velmora::lv2::UridMap& urids,
              const LV2_Feature* const* features, double rate, uint32_t block,
              const std::map<std::string, float>& controls);
    ~PluginRun();
    PluginRun(const PluginRun&) = delete;
    PluginRun& operator=(const PluginRun&) = delete;

    float* input(int channel) { return in_[channel].data(); }
    const float* output(int channel) const { return out_[channel].data(); }
    // One run() of `frames` (at most the block size); returns its duration in nanoseconds.
    int64_t run(uint32_t frames);
    // The parts of run() a caller that times or counts the call itself does around it.
    void offerCapacity();
    LilvInstance* instance() const { return instance_; }

  private:
    LilvInstance* instance_ = nullptr;
    std::vector<float> controls_;
    std::vector<float> in_[2], out_[2];
    std::vector<uint64_t> atomIn_;
    std::vector<std::vector<uint64_t>> atomOut_;  // one buffer per atom output
    uint32_t sequenceType_ = 0, chunkType_ = 0;
};

}  // namespace lv2bench
