// Times LV2 plug-ins side by side: the same stereo signal at 48 kHz in blocks of 512 (or of each
// size --blocks lists, e.g. --blocks 16,512), chosen control values, every plug-in at every block
// size interleaved over several rounds, only run() timed.
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <sndfile.hh>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/lv2/Peers.h"
#include "bench/lv2/PluginRun.h"
#include "client/DemoSignal.h"
#include "lv2/UridMap.h"

namespace {

// Builds one Timed entry per installed peer and block size, all sharing one lilv world, one signal
// and one Features. pass() sends the signal through an entry: the first pass warms it up and
// gathers its output level, later ones fill roundNs, and the report turns the median round into
// nanoseconds per frame. The first entry has to be Velmora's, as the ratios are taken against its
// figure. The instances are built on the world and Features, so they are destroyed before either.
constexpr double kRate = 48000.0;
struct Options {
    int rounds = 7;
    double seconds = 8.0;
    std::string input;  // a stereo file at 48 kHz instead of the demo signal
    std::vector<uint32_t> blocks{512};
};

// For "16,512" strtol stops at the comma, p steps past it, and the second number stops at the
// terminator, which ends the loop. A trailing comma is accepted, while empty text reaches the
// check after the loop and throws.
std::vector<uint32_t> blockList(const char* text) {
    std::vector<uint32_t> blocks;
    for (const char* p = text; *p;) {
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        // Without digits at p, end stays equal to p. The range check also catches numbers too
        // large for a long, which strtol clamps, so the cast below keeps the value.
        if (end == p || v < 1 || v > 8192)
            throw std::runtime_error(std::string("--blocks: not a list of sizes: ") + text);
        blocks.push_back(static_cast<uint32_t>(v));
        p = *end == ',' ? end + 1 : end;
        if (*end && *end != ',') throw std::runtime_error(std::string("--blocks: not a list of sizes: ") + text);
    }
    if (blocks.empty()) throw std::runtime_error("--blocks: no sizes");
    return blocks;
}

Options parse(int argc, char** argv) {
    Options o;
    // Arguments are read as name and value pairs; a pair with an unknown name is passed over.
    // --rounds is raised to at least 1, so median() has a value to work on.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--rounds"))
            o.rounds = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--seconds"))
            o.seconds = std::max(0.1, std::atof(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--input"))
            o.input = argv[i + 1];
        else if (!std::strcmp(argv[i], "--blocks"))
            o.blocks = blockList(argv[i + 1]);
    }
    return o;
}

velmora::client::DemoSignal loadSignal(const Options& o) {
    if (o.input.empty()) return velmora::client::makeDemoSignal(kRate, o.seconds);
    std::error_code ec;
    if (!std::filesystem::exists(o.input, ec)) throw std::runtime_error(o.input + ": no such file");
    if (std::filesystem::is_directory(o.input, ec)) throw std::runtime_error(o.input + ": is a directory");
    // Opening a FIFO would wait for a writer, and a device holds no file to read.
    if (!std::filesystem::is_regular_file(o.input, ec)) throw std::runtime_error(o.input + ": not a regular file");
    SndfileHandle reader(o.input);
    if (!reader || reader.error() != SF_ERR_NO_ERROR)
        throw std::runtime_error(o.input + ": cannot be read as audio (" +
                                 (reader ? reader.strError() : sf_strerror(nullptr)) + ")");
    if (reader.frames() <= 0) throw std::runtime_error(o.input + ": holds no audio");
    if (reader.channels() != 2 || reader.samplerate() != static_cast<int>(kRate))
        throw std::runtime_error(o.input + ": need stereo at 48 kHz");
    // Samples are interleaved, two per frame. readf() counts in frames and may deliver fewer than
    // asked, so the loop below stops at what it returned.
    std::vector<float> frames(static_cast<size_t>(reader.frames()) * 2);
    const auto got = static_cast<size_t>(reader.readf(frames.data(), reader.frames()));
    velmora::client::DemoSignal s;
    for (size_t i = 0; i < got; ++i) {
        s.left.push_back(frames[2 * i]);
        s.right.push_back(frames[2 * i + 1]);
    }
    return s;
}

// Host features every peer may ask for: URID mapping and the block-length options.
struct Features {
    // The struct points into itself: options at block and rate, the features at urids and options,
    // list at the features. A copy or move would leave those pointers on the old object, so one
    // instance stays in place for the whole run.
    velmora::lv2::UridMap urids;
    int32_t block;
    float rate = static_cast<float>(kRate);
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapF{LV2_URID__map, nullptr}, unmapF{LV2_URID__unmap, nullptr}, optionsF{LV2_OPTIONS__options, nullptr},
        boundedF{LV2_BUF_SIZE__boundedBlockLength, nullptr};
    const LV2_Feature* list[5] = {};

    explicit Features(uint32_t largestBlock) : block(static_cast<int32_t>(largestBlock)) {
        const LV2_URID intType = urids.id(LV2_ATOM__Int), floatType = urids.id(LV2_ATOM__Float);
        for (const char* key :
             {LV2_BUF_SIZE__maxBlockLength, LV2_BUF_SIZE__minBlockLength, LV2_BUF_SIZE__nominalBlockLength})
            options.push_back({LV2_OPTIONS_INSTANCE, 0, urids.id(key), sizeof block, intType, &block});
        options.push_back(
            {LV2_OPTIONS_INSTANCE, 0, urids.id(LV2_PARAMETERS__sampleRate), sizeof rate, floatType, &rate});
        options.push_back({LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr});
        mapF.data = urids.map();
        unmapF.data = urids.unmap();
        // Taken after the last push_back, as a growing vector may move its storage.
        optionsF.data = options.data();
        const LV2_Feature* all[] = {&mapF, &unmapF, &optionsF, &boundedF, nullptr};
        std::copy(std::begin(all), std::end(all), list);
    }
};

struct Timed {
    lv2bench::Peer peer;
    uint32_t block;
    std::unique_ptr<lv2bench::PluginRun> run;
    std::vector<double> roundNs;  // total run() time per round
    double sumSquares = 0;
    // Counts both channels, so a block of 512 frames adds 1024.
    size_t samples = 0;
};

// One pass of the whole signal through `t`; returns the summed run() time.
double pass(Timed& t, const velmora::client::DemoSignal& s, bool measureLevel) {
    double ns = 0;
    const size_t n = s.left.size();
    const uint32_t block = t.block;
    // Whole blocks only: 1000 frames at a block of 512 make one call and leave out the last 488.
    // The report rounds its frame count the same way.
    for (size_t pos = 0; pos + block <= n; pos += block) {
        std::copy_n(s.left.data() + pos, block, t.run->input(0));
        std::copy_n(s.right.data() + pos, block, t.run->input(1));
        ns += static_cast<double>(t.run->run(block));
        if (!measureLevel) continue;
        for (int c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < block; ++i) t.sumSquares += double(t.run->output(c)[i]) * t.run->output(c)[i];
        t.samples += 2 * block;
    }
    return ns;
}

// Sorts its own copy, so roundNs keeps its order. Seven rounds give v[3], six the mean of v[2] and
// v[3]; the vector must not be empty.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Options o = parse(argc, argv);
        const velmora::client::DemoSignal signal = loadSignal(o);
        const uint32_t largest = *std::max_element(o.blocks.begin(), o.blocks.end());

        LilvWorld* world = lilv_world_new();
        lilv_world_load_all(world);  // LV2_PATH, or the system's folders
        LilvNode* bundle = lilv_new_file_uri(world, nullptr, VELMORA_LV2_DIR "/");
        lilv_world_load_bundle(world, bundle);
        lilv_node_free(bundle);
        const LilvPlugins* all = lilv_world_get_all_plugins(world);
        Features features(largest);

        std::vector<Timed> timed;
        // With blocks in the outer loop, the rows of one block size stay together and start with
        // the same peer, which the ratio column relies on.
        for (const uint32_t block : o.blocks)
            for (const lv2bench::Peer& p : lv2bench::peers()) {
                LilvNode* uri = lilv_new_uri(world, p.uri.c_str());
                const LilvPlugin* plugin = lilv_plugins_get_by_uri(all, uri);
                lilv_node_free(uri);
                if (!plugin) {
                    // A peer that is not installed is missing at every block size, so it is named
                    // at the first one only.
                    if (block == o.blocks.front())
                        std::fprintf(stderr, "skipped %s: not installed (%s)\n", p.label.c_str(), p.uri.c_str());
                    continue;
                }
                Timed t{p,
                        block,
                        std::make_unique<lv2bench::PluginRun>(world, plugin, features.urids, features.list, kRate,
                                                              block, p.controls),
                        {},
                        0,
                        0};
                timed.push_back(std::move(t));
            }
        // rfind at position 0 tests for a prefix.
        if (timed.empty() || timed.front().peer.label.rfind("Velmora", 0) != 0)
            throw std::runtime_error("Velmora's LV2 bundle did not load");

        for (Timed& t : timed) pass(t, signal, true);  // warm-up, and the output level
        for (int r = 0; r < o.rounds; ++r)
            for (size_t k = 0; k < timed.size(); ++k) {
                // With three entries, round 0 runs 0, 1, 2 and round 1 runs 1, 2, 0.
                Timed& t = timed[(k + r) % timed.size()];  // a different order each round
                t.roundNs.push_back(pass(t, signal, false));
            }

        std::printf("%zu stereo frames at 48 kHz, %d rounds, every plug-in and block size in turn, median round\n\n",
                    signal.left.size(), o.rounds);
        std::printf("| plug-in | block | settings | ns per stereo frame | ratio to Velmora | output RMS |\n");
        std::printf("|---|---|---|---|---|---|\n");
        double base = 0;
        for (const Timed& t : timed) {
            const size_t frames = signal.left.size() / t.block * t.block;
            std::string settings;
            for (const auto& [symbol, value] : t.peer.controls) {
                char text[64];
                std::snprintf(text, sizeof text, "%s%s=%g", settings.empty() ? "" : " ", symbol.c_str(), value);
                settings += text;
            }
            const double perFrame = median(t.roundNs) / double(frames);
            if (t.peer.label.rfind("Velmora", 0) == 0) base = perFrame;  // each block size's first row
            // Ten times the logarithm of the mean square equals twenty times that of the RMS. The
            // added 1e-30 makes silence read -300 dBFS instead of minus infinity.
            const double rms = 10.0 * std::log10(t.sumSquares / std::max<size_t>(t.samples, 1) + 1e-30);
            std::printf("| %s | %u | %s | %.1f | %.2f× | %.1f dBFS |\n", t.peer.label.c_str(), t.block,
                        settings.empty() ? "defaults" : settings.c_str(), perFrame, perFrame / base, rms);
        }
        // Frees the plug-in instances while the world they came from still exists.
        timed.clear();
        lilv_world_free(world);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lv2_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
