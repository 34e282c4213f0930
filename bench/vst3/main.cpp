// Times Velmora through its VST3 module against its LV2 plug-in: the same stereo demo signal at
// 48 kHz, the same settings (COMP 7, WET 7), blocks of 512 and of 16 frames, the two wrappers
// taking turns block by block over several rounds, only process() and run() timed. Prints nanoseconds per stereo
// frame (median and fastest round) and the VST3/LV2 ratios per block size.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

#include "bench/lv2/BesideLv2.h"
#include "tests/vst3/Module.h"
#include "vst3/Text.h"

namespace {

vst3_abi::ParamID idOf(vst3_abi::IEditController* ctl, const char* name) {
    for (vst3_abi::int32 i = 0; i < ctl->getParameterCount(); ++i) {
        vst3_abi::ParameterInfo info{};
        if (ctl->getParameterInfo(i, info) == vst3_abi::kResultOk && velmora::vst3::utf8Of(info.title) == name)
            return info.id;
    }
    std::fprintf(stderr, "no parameter %s\n", name);
    std::exit(1);
}

// The VST3 side: one effect, its settings sent with the first block, then timed process calls.
class Vst3Run : public lv2bench::TimedRun {
  public:
    Vst3Run(vst3test::Module& module, uint32_t block) : effect_(module) {
        for (auto& v : in_) v.assign(block, 0.0f);
        for (auto& v : out_) v.assign(block, 0.0f);
        if (!effect_.start(2, lv2bench::kBesideRate, static_cast<int>(block)))
            throw std::runtime_error("the VST3 effect did not start");
        vst3test::ParamChanges changes;
        changes.add(idOf(effect_.controller(), "COMP"), 0, effect_.normalized(idOf(effect_.controller(), "COMP"), 7));
        changes.add(idOf(effect_.controller(), "WET"), 0, effect_.normalized(idOf(effect_.controller(), "WET"), 7));
        process(block, &changes);
    }
    float* input(int c) override { return in_[c].data(); }
    int64_t run(uint32_t frames) override { return process(frames, nullptr); }

  private:
    int64_t process(uint32_t frames, vst3test::ParamChanges* changes) {
        inPointers_ = {in_[0].data(), in_[1].data()};
        outPointers_ = {out_[0].data(), out_[1].data()};
        const auto start = std::chrono::steady_clock::now();
        effect_.process(inPointers_, outPointers_, static_cast<int>(frames), changes);
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    }

    vst3test::HostedEffect effect_;
    std::vector<float> in_[2], out_[2];
    std::vector<float*> inPointers_{2}, outPointers_{2};
};

}  // namespace

int main(int argc, char** argv) {
    try {
        vst3test::Module module(VELMORA_VST3_DIR);
        return lv2bench::compareWithLv2(argc, argv, "vst3_bench", "VST3",
                                        [&](uint32_t block) { return std::make_unique<Vst3Run>(module, block); });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vst3_bench: %s\n", e.what());
        return 1;
    }
}
