#pragma once

#include "engine/DSP.h"

namespace velmora::reference {

// The engine's per-sample arithmetic written out operation by operation in plain scalar double
// precision, exactly as it is defined. It shares the block-level parts (preparation, targets,
// smoothers, meter) with the shipped DSP and replaces its vector kernel, so tests and benchmarks
// can hold the shipped per-sample path against this one.
class ReferenceDSP : public DSP {
public:
    void process(const float* const* in, float* const* out, int channels, int frames,
                 const Params& params);
    double high(Channel& ch, double x);
    double mid(Channel& ch, double x);
};

}  // namespace velmora::reference
