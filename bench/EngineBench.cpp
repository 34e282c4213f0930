// Cost of the engine per stereo frame on 512-frame blocks (noise, moving settings, or a tail of
// silence after signal): the shipped DSP (with the kernel it chooses on this processor, and with
// its family's baseline kernel: SSE2 on x86-64, NEON on AArch64) and the literal ReferenceDSP
// side by side, so their ratios come from one run; a table of them ends the run
// (on a busy machine, run with --benchmark_repetitions=5: the table keeps the fastest of each).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/DSP.h"
#include "engine/kernel/KernelSelect.h"
#include "engine/reference/ReferenceDSP.h"

namespace {

struct Setting {
    const char* name;
    velmora::Params params;
};

velmora::Params heaviest() {
    // MID and HIGH both run always; heaviest means every saturator and the compressor busy.
    velmora::Params p;
    p.comp = 1.0f;
    p.levelInDb = 12.0f;
    p.lowFreq = 3;
    p.midFreq = 3;
    p.highFreq = 3;
    p.mode = 1;
    return p;
}

void fillNoise(std::vector<float>& v, uint32_t seed) {
    for (float& x : v) {
        seed = seed * 1664525u + 1013904223u;
        x = 0.5f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
    }
}

// How the blocks change: steady noise; noise with the amount changing every block, so the
// smoothers never settle (automation); or silence after signal, the tail decaying through the
// range where denormals would slow the arithmetic (a noise block every 20 s starts it again).
enum class Load { Steady, Moving, SilenceAfterSignal };

template <class Engine>
void processBlocks(benchmark::State& state, Engine dsp, double rate, velmora::Params params, Load load) {
    constexpr int kBlock = 512;
    dsp.prepare(rate);
    std::vector<float> noiseL(kBlock), noiseR(kBlock), silence(kBlock, 0.0f), outL(kBlock), outR(kBlock);
    fillNoise(noiseL, 1);
    fillNoise(noiseR, 2);
    const float* noise[2] = {noiseL.data(), noiseR.data()};
    const float* quiet[2] = {silence.data(), silence.data()};
    float* out[2] = {outL.data(), outR.data()};
    const long blocksPerBurst = static_cast<long>(20.0 * rate / kBlock);
    long block = 0;
    for (auto _ : state) {
        if (load == Load::Moving) params.comp = params.comp > 0.5f ? 0.3f : 0.7f;
        const bool signal = load != Load::SilenceAfterSignal || block++ % blocksPerBurst == 0;
        dsp.process(signal ? noise : quiet, out, 2, kBlock, params);
        benchmark::DoNotOptimize(outL.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
    // realtime_x: seconds of audio per second of processing; time_per_frame: per stereo frame.
    state.counters["realtime_x"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBlock / rate, benchmark::Counter::kIsRate);
    state.counters["time_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The shipped engine as a plug-in gets it, the same with the baseline kernel forced, and the
// literal one it must match.
void shipped(benchmark::State& state, double rate, const velmora::Params& params, Load load) {
    processBlocks(state, velmora::DSP(), rate, params, load);
}
void shipped_baseline(benchmark::State& state, double rate, const velmora::Params& params, Load load) {
    processBlocks(state, velmora::DSP(velmora::kernel::baselineIsa()), rate, params, load);
}
void literal(benchmark::State& state, double rate, const velmora::Params& params, Load load) {
    processBlocks(state, velmora::reference::ReferenceDSP(), rate, params, load);
}

// The console output, and after it each setting's shipped/literal ratio.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            // Named engine/setting.
            const std::string name = run.benchmark_name();
            const size_t slash = name.find('/');
            if (slash == std::string::npos) continue;
            // With --benchmark_repetitions, the fastest repetition: the one least disturbed.
            Figures& f = table[name.substr(slash + 1)][name.substr(0, slash)];
            const double ns = run.counters.at("time_per_frame").value * 1e9;
            if (f.nsPerFrame == 0.0 || ns < f.nsPerFrame) {
                f.nsPerFrame = ns;
                f.realtime = run.counters.at("realtime_x").value;
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nshipped kernel: %s\n", velmora::kernel::name(velmora::DSP().kernelIsa()));
        std::printf("%-14s %9s %9s %9s %8s %8s %10s %10s\n", "setting", "shipped", "baseline", "literal", "ratio",
                    "baseline", "shipped_rt", "literal_rt");
        for (const auto& [setting, engines] : table) {
            const Figures s = find(engines, "shipped"), b = find(engines, "shipped_baseline"),
                          l = find(engines, "literal");
            std::printf("%-14s %7.2fns %7.2fns %7.2fns %7.2fx %7.2fx %9.0fx %9.0fx\n", setting.c_str(), s.nsPerFrame,
                        b.nsPerFrame, l.nsPerFrame, l.nsPerFrame / s.nsPerFrame, l.nsPerFrame / b.nsPerFrame,
                        s.realtime, l.realtime);
        }
    }

  private:
    struct Figures {
        double nsPerFrame = 0.0, realtime = 0.0;
    };
    static Figures find(const std::map<std::string, Figures>& m, const char* name) {
        const auto it = m.find(name);
        return it == m.end() ? Figures{} : it->second;
    }
    std::map<std::string, std::map<std::string, Figures>> table;
};

}  // namespace

#define VELMORA_SETTING(name, rate, params, load)                  \
    BENCHMARK_CAPTURE(shipped, name, rate, params, load);          \
    BENCHMARK_CAPTURE(shipped_baseline, name, rate, params, load); \
    BENCHMARK_CAPTURE(literal, name, rate, params, load)

VELMORA_SETTING(default_44k1, 44100.0, velmora::Params{}, Load::Steady);
VELMORA_SETTING(heaviest_44k1, 44100.0, heaviest(), Load::Steady);
VELMORA_SETTING(default_48k, 48000.0, velmora::Params{}, Load::Steady);
VELMORA_SETTING(heaviest_48k, 48000.0, heaviest(), Load::Steady);
VELMORA_SETTING(default_96k, 96000.0, velmora::Params{}, Load::Steady);
VELMORA_SETTING(heaviest_96k, 96000.0, heaviest(), Load::Steady);
VELMORA_SETTING(moving_48k, 48000.0, velmora::Params{}, Load::Moving);
VELMORA_SETTING(tail_48k, 48000.0, heaviest(), Load::SilenceAfterSignal);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
