#pragma once

#include "engine/Biquad.h"
#include "engine/Smoothed.h"

// What the block kernels (StagedKernel.h, one copy per instruction set) read and write: plain
// doubles, stereo values as [left, right] pairs, so this header needs no vector types.
namespace velmora::kernel {

// Running state of both channels for the length of one call (kept on the caller's stack,
// aligned for the kernels' loads).
// Every member before `power` is a filter or envelope state the flush (Flush.h) takes four at a
// time, in quads from the start: keep them first, and the meter's averages last.
struct alignas(32) State {
    double env[2][4];                         // [b1L b1R b2L b2R], [b3L b3R b4L b4R]
    double low[2][2], mid[2][2], high[2][2];  // [stage][channel]
    double subsonic2[2][2];                   // [state][channel]
    double shelf[2];
    double subsonic1[2], topCut[2], emphasis[2], detectorHp[2];
    double grDb[2];
    double power[2];  // meter averages: input, output
};

struct Constants {
    double envAttack[2][4], envRelease[2][4];  // per lane of State::env
    double compAttack, compRelease;
    double meterSmooth;
    Biquad subsonic2;
    FirstOrder subsonic1, topCut, emphasis, detectorHp;
};

// The smoothed values the frames of one call see, by Smoothed: each pointer to one value for
// the whole call, or, when perFrame, to one value per frame (at most kChunk frames).
struct FrameValues {
    const double* values[kSmoothedCount];
    bool perFrame;

    [[gnu::always_inline]] const double* operator[](Smoothed s) const { return values[static_cast<int>(s)]; }
};

// What the kernels get of a smoothed value: the corners' one-pole gains G as g = G / (1 + G),
// computed once per frame for both channels and both stages; the rest as they are.
inline double frameValue(Smoothed s, double x) {
    switch (s) {
    case Smoothed::LowCorner:
    case Smoothed::MidCorner:
    case Smoothed::HighCorner:
    case Smoothed::ShelfCorner: return x / (1.0 + x);
    default: return x;
    }
}

// Frames the kernels work on between passes; per-frame values come in calls of at most this.
inline constexpr int kChunk = 64;

// Processes `frames` frames of the left input (and the right, when given) into the outputs.
// Inputs are read before outputs are written, so they may be the same buffers.
using BlockFn = void (*)(State& s, const Constants& k, const FrameValues& f, const float* inL, const float* inR,
                         float* outL, float* outR, int frames);

// The flush after a call (Flush.h), done to the state the call's last block left.
using FlushFn = void (*)(State& s);

// The instruction sets a block kernel is built for. Each build has the portable kernel and its
// processor family's: SSE2 and AVX2 + FMA on x86-64, NEON on AArch64 (KernelSelect.h says which
// this processor runs).
enum class Isa { Sse2, Avx2, Neon, Portable };

// The block kernel of one instruction set; each exists only in the builds for its family, and
// processBlockAvx2 may only be called where the processor has AVX2 and FMA.
void processBlockSse2(State& s, const Constants& k, const FrameValues& f, const float* inL, const float* inR,
                      float* outL, float* outR, int frames);
void processBlockAvx2(State& s, const Constants& k, const FrameValues& f, const float* inL, const float* inR,
                      float* outL, float* outR, int frames);
void processBlockNeon(State& s, const Constants& k, const FrameValues& f, const float* inL, const float* inR,
                      float* outL, float* outR, int frames);
void processBlockPortable(State& s, const Constants& k, const FrameValues& f, const float* inL, const float* inR,
                          float* outL, float* outR, int frames);
void flushStateSse2(State& s);
void flushStateAvx2(State& s);
void flushStateNeon(State& s);
void flushStatePortable(State& s);

}  // namespace velmora::kernel
