// Runs one engine over a number of stereo frames and nothing else, for counting its instructions
// per frame under an instruction counter (scripts/engine-instructions.sh): two runs of different
// lengths differ only by the frames between them.
//   engine_frames literal|shipped|<kernel> <frames>     engine_frames --kernels
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/DSP.h"
#include "engine/kernel/KernelSelect.h"
#include "engine/reference/ReferenceDSP.h"

namespace {

constexpr int kBlock = 512;

// Every saturator and the compressor busy, both processors running: the heaviest setting.
velmora::Params heaviest() {
    velmora::Params p;
    p.comp = 1.0f;
    p.levelInDb = 12.0f;
    p.lowFreq = p.midFreq = p.highFreq = 3;
    p.mode = 1;
    return p;
}

template <class Engine>
float run(Engine& engine, long frames) {
    engine.prepare(48000.0);
    std::vector<float> l(kBlock), r(kBlock), outL(kBlock), outR(kBlock);
    uint32_t seed = 1;
    for (std::size_t i = 0; i < l.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        l[i] = 0.5f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
        r[i] = -0.7f * l[(i * 7) % l.size()];
    }
    const float* in[2] = {l.data(), r.data()};
    float* out[2] = {outL.data(), outR.data()};
    const velmora::Params params = heaviest();
    float sum = 0.0f;
    for (long at = 0; at < frames; at += kBlock) {
        engine.process(in, out, 2, kBlock, params);
        sum += outL[0] + outR[kBlock - 1];
    }
    return sum;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace velmora;
    if (argc == 2 && std::strcmp(argv[1], "--kernels") == 0) {
        for (kernel::Isa isa : kernel::runnableIsas()) std::printf("%s\n", kernel::name(isa));
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: engine_frames literal|shipped|<kernel> <frames>\n");
        return 2;
    }
    const std::string engine = argv[1];
    const long frames = std::atol(argv[2]);
    float result;
    if (engine == "literal") {
        reference::ReferenceDSP literal;
        result = run(literal, frames);
    } else {
        kernel::Isa isa = kernel::bestIsa();
        bool found = engine == "shipped";
        for (kernel::Isa candidate : kernel::runnableIsas())
            if (engine == kernel::name(candidate)) isa = candidate, found = true;
        if (!found) {
            std::fprintf(stderr, "engine_frames: no engine \"%s\" on this processor\n", engine.c_str());
            return 2;
        }
        DSP shipped(isa);
        result = run(shipped, frames);
    }
    // The output is used, so no part of the work can be left out.
    std::printf("%s %ld frames: %g\n", engine.c_str(), frames, static_cast<double>(result));
    return 0;
}
