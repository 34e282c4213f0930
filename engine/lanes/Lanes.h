#pragma once

namespace velmora::lanes {

// Instruction-set tags. Every lane type is a template on one of them, so code built for
// different instruction sets works on different types, has different symbols, and the linker
// can never hand one instruction set's copy to another's path.
struct Sse2 {};      // x86-64 baseline
struct Avx2 {};      // x86-64 with AVX2 and FMA
struct Neon {};      // AArch64 Advanced SIMD
struct Portable {};  // any processor: the compiler's generic vectors

// Four doubles: two stereo frames, or one frame's left/right pairs of two bands. Defined per
// instruction set in QuadSse2.h, QuadAvx2.h, QuadNeon.h and QuadPortable.h.
template <class Isa>
struct Quad;

// One stereo frame: lane 0 left, lane 1 right.
template <class Isa>
struct Pair;

// One lane of a pair as a factor: two coefficients share a register and multiply by element.
// Defined only where the instruction set has such multiplies (coefficientLanes below).
template <class Isa, int lane>
struct InLane;

// How the staged kernel fits an instruction set, given beside its lanes:
//   fused           mulAdd, negMulAdd and mulSub round once (FMA); without it the kernel takes
//                   rearranged forms whose chains of roundings are shorter;
//   oneStepSelect   select is one instruction; without it min and max stand in where they can;
//   valuesInMemory  the values for a whole call are read as quads from memory: no broadcast
//                   load, and too few registers to keep them all;
//   coefficientLanes  multiplies take one lane of a register (InLane): the filters keep their
//                   coefficients two to a register, all of them beside the states;
//   separatePasses  thirty-two registers, and a sum overwrites its addend (AArch64's FMLA): the
//                   kernel goes in smaller passes whose values all stay in registers, with no
//                   test per frame where a quad of frames is whole, and takes the forms of a few
//                   steps that need fewer instructions for the same results;
//   seriesFromMemory  the logarithm's and exponential's series load each coefficient where its
//                   step adds it, instead of copying it from a register that holds it;
//   integerLanes    64-bit integer lanes shift arithmetically and convert to doubles: the
//                   logarithm takes its exponent that way.
template <class Isa>
struct Traits;

}  // namespace velmora::lanes
