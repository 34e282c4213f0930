// The LV2 plug-in loaded through lilv, as an LV2 host runs it.
#include <lilv/lilv.h>

#include <stdexcept>

#include "bench/lv2/PluginRun.h"
#include "bench/percall/Driver.h"
#include "lv2/Identity.h"
#include "lv2/UridMap.h"

namespace percall {

namespace {

// Wraps one PluginRun with both controls set at construction. beforeCall() does the preparation
// that PluginRun::run() would otherwise do, and call() goes straight to lilv, so neither that work
// nor a clock is counted.
class Lv2Driver final : public Driver {
  public:
    explicit Lv2Driver(uint32_t block) : world_(lilv_world_new()) {
        const LilvPlugin* plugin = lv2bench::loadVelmoraStereo(world_, VELMORA_LV2_DIR);
        run_ = std::make_unique<lv2bench::PluginRun>(world_, plugin, urids_, features_, kRate, block,
                                                     std::map<std::string, float>{{"comp", 7.0f}, {"wet", 7.0f}});
    }
    ~Lv2Driver() override {
        // Members are destroyed after this body, so the instance is released by hand before its
        // world is freed.
        run_.reset();
        lilv_world_free(world_);
    }
    float* input(int c) override { return run_->input(c); }
    const float* output(int c) const override { return run_->output(c); }
    void beforeCall(uint32_t) override { run_->offerCapacity(); }
    void call(uint32_t frames) override { lilv_instance_run(run_->instance(), frames); }

  private:
    LilvWorld* world_;
    // Declared before the features that take its map pointers, and those before run_, as members
    // are built in this order.
    velmora::lv2::UridMap urids_;
    LV2_Feature map_{LV2_URID__map, urids_.map()}, unmap_{LV2_URID__unmap, urids_.unmap()};
    const LV2_Feature* features_[3] = {&map_, &unmap_, nullptr};
    std::unique_ptr<lv2bench::PluginRun> run_;
};

}  // namespace

std::unique_ptr<Driver> openLv2(uint32_t block) { return std::make_unique<Lv2Driver>(block); }

}  // namespace percall
