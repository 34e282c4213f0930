// Times Velmora through Velmora.clap against its LV2 plug-in: the same stereo demo signal at
// 48 kHz, the same settings (COMP 7, WET 7), blocks of 512 and of 16 frames, the two wrappers
// taking turns block by block over several rounds, only process() and run() timed. Prints
// nanoseconds per stereo frame (median and fastest round) and the CLAP/LV2 ratios per block size.
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

#include "bench/lv2/BesideLv2.h"
#include "tests/clap/Host.h"

namespace {

// The CLAP side: one instance, its settings sent with the first block, then timed process calls.
class ClapRun : public lv2bench::TimedRun {
  public:
    ClapRun(clap_tests::Module& module, uint32_t block) : instance_(module) {
        for (auto& v : in_) v.assign(block, 0.0f);
        for (auto& v : out_) v.assign(block, 0.0f);
        if (!instance_.start(2, lv2bench::kBesideRate, block))
            throw std::runtime_error("the CLAP plug-in did not start");
        clap_tests::InputEvents events;
        events.value(0, instance_.parameterId("COMP"), 7);
        events.value(0, instance_.parameterId("WET"), 7);
        process(block, &events);
    }
    float* input(int c) override { return in_[c].data(); }
    int64_t run(uint32_t frames) override { return process(frames, nullptr); }

  private:
    int64_t process(uint32_t frames, const clap_tests::InputEvents* events) {
        inPointers_ = {in_[0].data(), in_[1].data()};
        outPointers_ = {out_[0].data(), out_[1].data()};
        const auto start = std::chrono::steady_clock::now();
        instance_.process(inPointers_, outPointers_, frames, events);
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    }

    clap_tests::Instance instance_;
    std::vector<float> in_[2], out_[2];
    std::vector<float*> inPointers_{2}, outPointers_{2};
};

}  // namespace

int main(int argc, char** argv) {
    try {
        clap_tests::Module module(VELMORA_CLAP_FILE);
        return lv2bench::compareWithLv2(argc, argv, "clap_bench", "CLAP",
                                        [&](uint32_t block) { return std::make_unique<ClapRun>(module, block); });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "clap_bench: %s\n", e.what());
        return 1;
    }
}
