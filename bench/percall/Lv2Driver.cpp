// The LV2 plug-in loaded through lilv, as an LV2 host runs it.
#include <lilv/lilv.h>

#include <stdexcept>

#include "bench/lv2/PluginRun.h"
#include "bench/percall/Driver.h"
#include "lv2/Identity.h"
#include "lv2/UridMap.h"

namespace percall {

namespace {

class Lv2Driver final : public Driver {
  public:
    explicit Lv2Driver(uint32_t block) : world_(lilv_world_new()) {
        LilvNode* bundle = lilv_new_file_uri(world_, nullptr, VELMORA_LV2_DIR "/");
        lilv_world_load_bundle(world_, bundle);
        lilv_node_free(bundle);
        LilvNode* uri = lilv_new_uri(world_, velmora::lv2::kStereoUri);
        const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world_), uri);
        lilv_node_free(uri);
        if (!plugin) throw std::runtime_error("the LV2 plug-in is not in " VELMORA_LV2_DIR);
        run_ = std::make_unique<lv2bench::PluginRun>(world_, plugin, urids_, features_, kRate, block,
                                                     std::map<std::string, float>{{"comp", 7.0f}, {"wet", 7.0f}});
    }
    ~Lv2Driver() override {
        run_.reset();
        lilv_world_free(world_);
    }
    float* input(int c) override { return run_->input(c); }
    const float* output(int c) const override { return run_->output(c); }
    void beforeCall(uint32_t) override { run_->offerCapacity(); }
    void call(uint32_t frames) override { lilv_instance_run(run_->instance(), frames); }

  private:
    LilvWorld* world_;
    velmora::lv2::UridMap urids_;
    LV2_Feature map_{LV2_URID__map, urids_.map()}, unmap_{LV2_URID__unmap, urids_.unmap()};
    const LV2_Feature* features_[3] = {&map_, &unmap_, nullptr};
    std::unique_ptr<lv2bench::PluginRun> run_;
};

}  // namespace

std::unique_ptr<Driver> openLv2(uint32_t block) { return std::make_unique<Lv2Driver>(block); }

}  // namespace percall
