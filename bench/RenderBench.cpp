// The framework's share of the cost: one Render call of 512 stereo frames through the selector
// path (input pull, notifications, flush-to-zero guard) against DSP::process alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/DSP.h"
#include "framework/Dispatch.h"
#include "platform/AudioUnitHost.h"
#include "plugin/Velmora.h"
#include "plugin/VelmoraInfo.h"

namespace {

constexpr UInt32 kBlock = 512;

// The same seed gives the same noise, so both benchmarks, using 1 and 2 for left and right,
// process identical input. The unsigned product wraps by design. The top 24 bits of the seed, 0 to
// 16777215, divided by 8388608 give 0 to just under 2, which becomes -0.5 to just under 0.5.
void fillNoise(std::vector<float>& v, uint32_t seed) {
    for (float& x : v) {
        seed = seed * 1664525u + 1013904223u;
        x = 0.5f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
    }
}

struct Source {
    std::vector<float> left = std::vector<float>(kBlock), right = std::vector<float>(kBlock);
    // Every pull copies from the start of the buffers, so frames must not exceed kBlock, and io
    // must arrive with two separate channel buffers already in place.
    static OSStatus pull(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32 frames,
                         AudioBufferList* io) {
        auto* self = static_cast<Source*>(refCon);
        std::copy_n(self->left.data(), frames, static_cast<float*>(io->mBuffers[0].mData));
        std::copy_n(self->right.data(), frames, static_cast<float*>(io->mBuffers[1].mData));
        return noErr;
    }
};

void BM_Render(benchmark::State& state) {
    const AudioComponentDescription desc{velmora::kComponentType, velmora::kComponentSubType,
                                         velmora::kComponentManufacturer, 0, 0};
    AudioComponentPlugInInterface* record = zam::Dispatch<velmora::Velmora>::factory(&desc);
    // The factory's record serves as its own instance handle and, cast again, as the AudioUnit
    // that the calls below address.
    record->Open(record, reinterpret_cast<AudioComponentInstance>(record));
    auto unit = reinterpret_cast<AudioUnit>(record);
    Source source;
    fillNoise(source.left, 1);
    fillNoise(source.right, 2);
    // The unit keeps this address as refCon, so source has to live until the unit is disposed of.
    AURenderCallbackStruct cb{&Source::pull, &source};
    AudioUnitSetProperty(unit, kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0, &cb, sizeof cb);
    const Float64 rate = 48000.0;
    AudioUnitSetProperty(unit, kAudioUnitProperty_SampleRate, kAudioUnitScope_Input, 0, &rate, 8);
    AudioUnitSetProperty(unit, kAudioUnitProperty_SampleRate, kAudioUnitScope_Output, 0, &rate, 8);
    AudioUnitInitialize(unit);
    // Same layout as an AudioBufferList, whose declared array holds just one buffer; this one has
    // room for two.
    struct {
        UInt32 count;
        AudioBuffer buffers[2];
    } list{};
    AudioTimeStamp ts{};
    for (auto _ : state) {
        // Set afresh for each call: by Audio Unit convention a null mData asks the unit to supply
        // the buffer, and a render may fill the pointers in. Each channel is 512 * 4 = 2048 bytes.
        list.count = 2;
        list.buffers[0] = {1, kBlock * 4, nullptr};
        list.buffers[1] = {1, kBlock * 4, nullptr};
        AudioUnitRender(unit, nullptr, &ts, 0, kBlock, reinterpret_cast<AudioBufferList*>(&list));
        benchmark::DoNotOptimize(list.buffers[0].mData);
        ts.mSampleTime += kBlock;
    }
    // Items are stereo frames in both benchmarks, so their rates compare directly.
    state.SetItemsProcessed(state.iterations() * kBlock);
    AudioComponentInstanceDispose(unit);
}
BENCHMARK(BM_Render);

void BM_ProcessAlone(benchmark::State& state) {
    velmora::DSP dsp;
    dsp.prepare(48000.0);
    std::vector<float> inL(kBlock), inR(kBlock), outL(kBlock), outR(kBlock);
    fillNoise(inL, 1);
    fillNoise(inR, 2);
    const float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    for (auto _ : state) {
        // Default parameters, as BM_Render sets none on its unit either.
        dsp.process(in, out, 2, kBlock, velmora::Params{});
        benchmark::DoNotOptimize(outL.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_ProcessAlone);

}  // namespace

BENCHMARK_MAIN();
