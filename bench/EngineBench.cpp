// Cost of the engine per stereo frame on 512-frame blocks of noise: the shipped DSP and the
// literal ReferenceDSP side by side, so their ratio comes from one run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/DSP.h"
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

template <class Engine>
void processBlocks(benchmark::State& state, double rate, const velmora::Params& params) {
    constexpr int kBlock = 512;
    Engine dsp;
    dsp.prepare(rate);
    std::vector<float> inL(kBlock), inR(kBlock), outL(kBlock), outR(kBlock);
    fillNoise(inL, 1);
    fillNoise(inR, 2);
    const float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    for (auto _ : state) {
        dsp.process(in, out, 2, kBlock, params);
        benchmark::DoNotOptimize(outL.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
    // realtime_x: seconds of audio per second of processing; time_per_frame: per stereo frame.
    state.counters["realtime_x"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kBlock / rate, benchmark::Counter::kIsRate);
    state.counters["time_per_frame"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kBlock,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The shipped engine and the literal one it must match.
constexpr auto shipped = processBlocks<velmora::DSP>;
constexpr auto literal = processBlocks<velmora::reference::ReferenceDSP>;

}  // namespace

BENCHMARK_CAPTURE(shipped, default_44k1, 44100.0, velmora::Params{});
BENCHMARK_CAPTURE(literal, default_44k1, 44100.0, velmora::Params{});
BENCHMARK_CAPTURE(shipped, heaviest_44k1, 44100.0, heaviest());
BENCHMARK_CAPTURE(literal, heaviest_44k1, 44100.0, heaviest());
BENCHMARK_CAPTURE(shipped, default_48k, 48000.0, velmora::Params{});
BENCHMARK_CAPTURE(literal, default_48k, 48000.0, velmora::Params{});
BENCHMARK_CAPTURE(shipped, heaviest_48k, 48000.0, heaviest());
BENCHMARK_CAPTURE(literal, heaviest_48k, 48000.0, heaviest());
BENCHMARK_CAPTURE(shipped, default_96k, 96000.0, velmora::Params{});
BENCHMARK_CAPTURE(literal, default_96k, 96000.0, velmora::Params{});
BENCHMARK_CAPTURE(shipped, heaviest_96k, 96000.0, heaviest());
BENCHMARK_CAPTURE(literal, heaviest_96k, 96000.0, heaviest());

BENCHMARK_MAIN();
