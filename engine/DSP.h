#pragma once

#include "engine/Channel.h"
#include "engine/EngineState.h"
#include "engine/kernel/AlignedState.h"
#include "engine/kernel/KernelTypes.h"
#include "engine/Params.h"

namespace velmora {

// The signal processing of one instance: input level, the HIGH and MID processors side by
// side, MODE crossfade, dry/wet mix, output level, POWER and the meter. Double precision
// inside; every parameter-derived quantity is smoothed per sample (8 ms one-pole). process()
// runs a block kernel (kernel/StagedKernel.h) built for the x86-64 baseline and AVX2 + FMA, for
// AArch64's NEON, and portably for any processor.
class DSP {
  public:
    // The block kernel for the fastest instruction set this processor has (see
    // kernel::bestIsa), or for `isa` when the processor supports it and the baseline otherwise.
    DSP();
    explicit DSP(kernel::Isa isa);
    kernel::Isa kernelIsa() const { return isa; }

    void prepare(double sampleRate);
    // In place or out of place: each sample is read before its output is written.
    // `sameParams`: the caller knows `params` are the last call's (see EngineState::beginBlock).
    void process(const float* const* in, float* const* out, int channels, int frames, const Params& params,
                 bool sameParams = false);
    void clearRunningState();
    // One channel's filter and envelope states (0 left, 1 right) as the literal engine keeps them.
    Channel channel(int lane) const;
    float meterReading() const { return state.meterDb; }

    // One sample of one channel through the HIGH or MID processor alone, with the current
    // smoothed values: the block kernel's per-frame steps, for probing the processors.
    double high(Channel& ch, double x);
    double mid(Channel& ch, double x);

    EngineState state;

  private:
    void runBlock(const float* const* in, float* const* out, bool stereo, int frames, const SmoothedValues& targets);

    kernel::Isa isa;
    kernel::BlockFn block;
    kernel::Constants constants{};  // from prepare()
    // The kernel's values of the last block when it ran settled: a block with the same targets
    // after it is settled too and sees the same values.
    double steadyValues[kSmoothedCount] = {};
    bool steady = false;
    // The kernel's pointers to steadyValues, set up once rather than every block; they point
    // into this object, so a copy of it sets them up again (steadyFrame()).
    kernel::FrameValues steadyView{};
    const kernel::FrameValues& steadyFrame();
    kernel::FlushFn flush;
    // Both channels' filter and envelope states between blocks, flushed, in the block kernel's
    // layout: the kernel runs on them in place.
    kernel::AlignedState lanes;
};

}  // namespace velmora
