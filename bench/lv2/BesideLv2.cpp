/*
 * Compares two wrappers by feeding both the same signal and adding up the durations each reports
 * for its own calls. For each block size it creates a fresh pair of instances, makes one untimed
 * pass to warm them up, then collects one nanoseconds-per-frame figure per round for each side.
 * Medians and minima of those figures become one table row. The instances live inside the loop
 * body, so they are gone before the lilv world is freed, on success and on an exception alike.
 */
#include "bench/lv2/BesideLv2.h"

#include <lilv/lilv.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

#include "bench/lv2/PluginRun.h"
#include "client/DemoSignal.h"
#include "lv2/Identity.h"
#include "lv2/UridMap.h"

namespace lv2bench {
namespace {

struct Options {
    int rounds = 9;
    double seconds = 8.0;
};

// Arguments are read as name and value pairs; unknown names are skipped together with their value,
// and a last name without a value is ignored. The lower limits keep at least one round for the
// statistics and some signal to divide by: 0.1 s at 48 kHz is 4800 frames, nine whole blocks of
// 512.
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

// Sorts its own copy, so the caller's figures keep their order. An even count averages the middle
// two: 1, 2, 3, 10 gives 2.5. The vector must not be empty.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

// One pass of the signal through both, block by block in turn (which goes first alternates), so
// that a busy machine slows both alike; the summed times of the LV2 run() and the other's calls.
std::pair<double, double> pass(PluginRun& lv2, TimedRun& other, const velmora::client::DemoSignal& s, uint32_t block) {
    double a = 0, b = 0;
    bool lv2First = true;
    // A remainder shorter than a block is left out, which the frame count in compareWithLv2 must
    // match.
    for (size_t pos = 0; pos + block <= s.left.size(); pos += block, lv2First = !lv2First) {
        // Both inputs are filled before either side runs, so copying stays outside the measured
        // calls.
        for (int c = 0; c < 2; ++c) {
            std::copy_n((c ? s.right : s.left).data() + pos, block, lv2.input(c));
            std::copy_n((c ? s.right : s.left).data() + pos, block, other.input(c));
        }
        if (lv2First) {
            a += static_cast<double>(lv2.run(block));
            b += static_cast<double>(other.run(block));
        } else {
            b += static_cast<double>(other.run(block));
            a += static_cast<double>(lv2.run(block));
        }
    }
    return {a, b};
}

}  // namespace

int compareWithLv2(int argc, char** argv, const char* program, const char* wrapper,
                   const std::function<std::unique_ptr<TimedRun>(uint32_t block)>& start) {
    LilvWorld* world = lilv_world_new();
    try {
        const Options o = parse(argc, argv);
        const velmora::client::DemoSignal signal = velmora::client::makeDemoSignal(kBesideRate, o.seconds);
        const LilvPlugin* plugin = loadVelmoraStereo(world, VELMORA_LV2_DIR);
        velmora::lv2::UridMap urids;
        // Both features point into urids, which therefore has to outlive the plug-in instances;
        // the list ends with a null.
        LV2_Feature mapF{LV2_URID__map, urids.map()}, unmapF{LV2_URID__unmap, urids.unmap()};
        const LV2_Feature* features[] = {&mapF, &unmapF, nullptr};

        std::printf(
            "| block | LV2 median | %s median | ratio | LV2 fastest | %s fastest | ratio |\n"
            "|---|---|---|---|---|---|---|\n",
            wrapper, wrapper);
        for (uint32_t block : {512u, 16u}) {
            PluginRun lv2(world, plugin, urids, features, kBesideRate, block, {{"comp", 7.0f}, {"wet", 7.0f}});
            const std::unique_ptr<TimedRun> other = start(block);
            // Integer division comes first, to count just the frames that pass() processes: 1000
            // frames in blocks of 512 would count as 512.
            const double frames = static_cast<double>(signal.left.size() / block * block);
            std::vector<double> lv2Ns, otherNs;
            pass(lv2, *other, signal, block);  // warm-up
            for (int round = 0; round < o.rounds; ++round) {
                const auto [a, b] = pass(lv2, *other, signal, block);
                lv2Ns.push_back(a / frames);
                otherNs.push_back(b / frames);
            }
            const double a = median(lv2Ns), b = median(otherNs);
            // The two minima may come from different rounds. Ratios are the other wrapper over
            // LV2, so above 1 means it is slower.
            const double fastA = *std::min_element(lv2Ns.begin(), lv2Ns.end());
            const double fastB = *std::min_element(otherNs.begin(), otherNs.end());
            std::printf("| %u | %.2f | %.2f | %.3f | %.2f | %.2f | %.3f |\n", block, a, b, b / a, fastA, fastB,
                        fastB / fastA);
        }
        lilv_world_free(world);
        return 0;
    } catch (const std::exception& e) {
        lilv_world_free(world);
        std::fprintf(stderr, "%s: %s\n", program, e.what());
        return 1;
    }
}

}  // namespace lv2bench
