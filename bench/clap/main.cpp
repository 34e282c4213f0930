// Times Velmora through Velmora.clap against its LV2 plug-in: the same stereo demo signal at
// 48 kHz, the same settings (COMP 7, WET 7), blocks of 512 and of 16 frames, the two wrappers
// taking turns block by block over several rounds, only process() and run() timed. Prints
// nanoseconds per stereo frame (median and fastest round) and the CLAP/LV2 ratios per block size.
#include <lilv/lilv.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "lv2/Identity.h"
#include "bench/lv2/PluginRun.h"
#include "client/DemoSignal.h"
#include "lv2/UridMap.h"
#include "tests/clap/Host.h"

namespace {

constexpr double kRate = 48000.0;

struct Options {
    int rounds = 9;
    double seconds = 8.0;
};

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--rounds"))
            o.rounds = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--seconds"))
            o.seconds = std::max(0.1, std::atof(argv[i + 1]));
    }
    return o;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

// The CLAP side: one instance, its settings sent with the first block, then timed process calls.
class ClapRun {
  public:
    ClapRun(clap_tests::Module& module, uint32_t block) : instance_(module) {
        for (auto& v : in_) v.assign(block, 0.0f);
        for (auto& v : out_) v.assign(block, 0.0f);
        if (!instance_.start(2, kRate, block)) throw std::runtime_error("the CLAP plug-in did not start");
        clap_tests::InputEvents events;
        events.value(0, instance_.parameterId("COMP"), 7);
        events.value(0, instance_.parameterId("WET"), 7);
        run(block, &events);
    }
    float* input(int c) { return in_[c].data(); }
    int64_t run(uint32_t frames, const clap_tests::InputEvents* events = nullptr) {
        inPointers_ = {in_[0].data(), in_[1].data()};
        outPointers_ = {out_[0].data(), out_[1].data()};
        const auto start = std::chrono::steady_clock::now();
        instance_.process(inPointers_, outPointers_, frames, events);
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    }

  private:
    clap_tests::Instance instance_;
    std::vector<float> in_[2], out_[2];
    std::vector<float*> inPointers_{2}, outPointers_{2};
};

// One pass of the signal through both, block by block in turn (which goes first alternates), so
// that a busy machine slows both alike; the summed process() and run() times.
std::pair<double, double> pass(lv2bench::PluginRun& lv2, ClapRun& clap, const velmora::client::DemoSignal& s,
                               uint32_t block) {
    double a = 0, b = 0;
    bool lv2First = true;
    for (size_t pos = 0; pos + block <= s.left.size(); pos += block, lv2First = !lv2First) {
        for (int c = 0; c < 2; ++c) {
            std::copy_n((c ? s.right : s.left).data() + pos, block, lv2.input(c));
            std::copy_n((c ? s.right : s.left).data() + pos, block, clap.input(c));
        }
        if (lv2First) {
            a += static_cast<double>(lv2.run(block));
            b += static_cast<double>(clap.run(block));
        } else {
            b += static_cast<double>(clap.run(block));
            a += static_cast<double>(lv2.run(block));
        }
    }
    return {a, b};
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Options o = parse(argc, argv);
        const velmora::client::DemoSignal signal = velmora::client::makeDemoSignal(kRate, o.seconds);
        clap_tests::Module module(VELMORA_CLAP_FILE);
        LilvWorld* world = lilv_world_new();
        LilvNode* bundle = lilv_new_file_uri(world, nullptr, VELMORA_LV2_DIR "/");
        lilv_world_load_bundle(world, bundle);
        lilv_node_free(bundle);
        LilvNode* uri = lilv_new_uri(world, velmora::lv2::kStereoUri);
        const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
        lilv_node_free(uri);
        if (!plugin) throw std::runtime_error("the LV2 plug-in is not in " VELMORA_LV2_DIR);
        velmora::lv2::UridMap urids;
        LV2_Feature mapF{LV2_URID__map, urids.map()}, unmapF{LV2_URID__unmap, urids.unmap()};
        const LV2_Feature* features[] = {&mapF, &unmapF, nullptr};

        std::printf(
            "| block | LV2 median | CLAP median | ratio | LV2 fastest | CLAP fastest | ratio |\n"
            "|---|---|---|---|---|---|---|\n");
        for (uint32_t block : {512u, 16u}) {
            lv2bench::PluginRun lv2(world, plugin, urids, features, kRate, block, {{"comp", 7.0f}, {"wet", 7.0f}});
            ClapRun clap(module, block);
            const double frames = static_cast<double>(signal.left.size() / block * block);
            std::vector<double> lv2Ns, clapNs;
            pass(lv2, clap, signal, block);  // warm-up
            for (int round = 0; round < o.rounds; ++round) {
                const auto [a, b] = pass(lv2, clap, signal, block);
                lv2Ns.push_back(a / frames);
                clapNs.push_back(b / frames);
            }
            const double a = median(lv2Ns), b = median(clapNs);
            const double fastA = *std::min_element(lv2Ns.begin(), lv2Ns.end());
            const double fastB = *std::min_element(clapNs.begin(), clapNs.end());
            std::printf("| %u | %.2f | %.2f | %.3f | %.2f | %.2f | %.3f |\n", block, a, b, b / a, fastA, fastB,
                        fastB / fastA);
        }
        lilv_world_free(world);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "clap_bench: %s\n", e.what());
        return 1;
    }
}
