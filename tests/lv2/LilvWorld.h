#pragma once

#include <lilv/lilv.h>

#include <map>
#include <string>
#include <vector>

#include "lv2/UridMap.h"

namespace lv2test {

// The velmora.lv2 folder under test: $VELMORA_TEST_LV2_DIR when a check has copied the bundle
// somewhere on its own, else the build's.
std::string bundleUnderTest();

// A lilv world that knows the bundle under test, shared by the tests of one program.
class World {
  public:
    static World& shared();
    LilvWorld* world() { return world_; }
    const LilvPlugin* plugin(const char* uri);
    velmora::lv2::UridMap& urids() { return urids_; }
    // urid:map and urid:unmap, null-terminated.
    const LV2_Feature* const* mapFeatures() { return features_; }

  private:
    World();
    LilvWorld* world_;
    velmora::lv2::UridMap urids_;
    LV2_Feature map_{}, unmap_{};
    const LV2_Feature* features_[3] = {};
};

// One instance with every port connected: controls at their defaults, audio to own buffers.
class Hosted {
  public:
    Hosted(const char* uri, const LV2_Feature* const* features, uint32_t frames = 16384);
    ~Hosted();
    Hosted(const Hosted&) = delete;
    Hosted& operator=(const Hosted&) = delete;

    bool ok() const { return instance_ != nullptr; }
    LilvInstance* instance() { return instance_; }
    const LilvPlugin* plugin() const { return plugin_; }
    float& control(const std::string& symbol) { return controls_.at(index(symbol)); }
    uint32_t index(const std::string& symbol) const { return symbols_.at(symbol); }
    std::vector<float>& input(int c) { return in_[c]; }
    std::vector<float>& output(int c) { return out_[c]; }
    unsigned channels() const { return channels_; }
    void run(uint32_t offset, uint32_t frames);  // audio ports pointed `offset` frames in
    void connectInPlace();                       // outputs share the input buffers

  private:
    const LilvPlugin* plugin_ = nullptr;
    LilvInstance* instance_ = nullptr;
    std::vector<float> controls_;
    std::map<std::string, uint32_t> symbols_;
    std::vector<uint32_t> audioIn_, audioOut_;
    std::vector<float> in_[2], out_[2];
    unsigned channels_ = 0;
    bool inPlace_ = false;
};

// A test signal: two detuned tones with a slow swell, different per channel.
void fillSignal(std::vector<float>& v, int channel);

}  // namespace lv2test
