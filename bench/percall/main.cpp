// Renders a number of frames of pink noise through one of the product's interfaces in blocks of
// a given size, for counting instructions per render call (scripts/percall-instructions.sh): only
// percall_render_call is counted (callgrind --toggle-collect), and two runs of different lengths
// differ only by the calls between them, so loading and the first calls leave no trace.
//   percall_frames <wrapper> <block> <frames>      percall_frames --wrappers
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "bench/percall/Driver.h"

// Kept out of line and unmangled, so an instruction counter can count this call alone.
extern "C" [[gnu::noinline]] void percall_render_call(percall::Driver& driver, uint32_t frames) {
    driver.call(frames);
    asm volatile("" ::: "memory");
}

namespace {

// Pink noise (Paul Kellet's filter over a linear congruential white noise), about -12 dBFS.
std::vector<float> pinkNoise(size_t frames, uint32_t seed) {
    std::vector<float> out(frames);
    double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
    for (float& x : out) {
        seed = seed * 1664525u + 1013904223u;
        const double white = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
        b0 = 0.99886 * b0 + white * 0.0555179;
        b1 = 0.99332 * b1 + white * 0.0750759;
        b2 = 0.96900 * b2 + white * 0.1538520;
        b3 = 0.86650 * b3 + white * 0.3104856;
        b4 = 0.55000 * b4 + white * 0.5329522;
        b5 = -0.7616 * b5 - white * 0.0168980;
        x = static_cast<float>(0.05 * (b0 + b1 + b2 + b3 + b4 + b5 + b6 + white * 0.5362));
        b6 = white * 0.115926;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--wrappers") == 0) {
        for (const percall::Wrapper& w : percall::wrappers()) std::printf("%s\n", w.name);
        return 0;
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: percall_frames <wrapper> <block> <frames>\n");
        return 2;
    }
    const std::string name = argv[1];
    const long block = std::atol(argv[2]), frames = std::atol(argv[3]);
    if (block < 1 || block > 8192 || frames < 0) {
        std::fprintf(stderr, "percall_frames: block 1 to 8192 and frames 0 or more\n");
        return 2;
    }
    try {
        for (const percall::Wrapper& w : percall::wrappers()) {
            if (name != w.name) continue;
            const std::vector<float> left = pinkNoise(static_cast<size_t>(frames), 1);
            const std::vector<float> right = pinkNoise(static_cast<size_t>(frames), 2);
            auto driver = w.open(static_cast<uint32_t>(block));
            double sum = 0;
            for (long at = 0; at + block <= frames; at += block) {
                const auto n = static_cast<uint32_t>(block);
                std::memcpy(driver->input(0), left.data() + at, n * sizeof(float));
                std::memcpy(driver->input(1), right.data() + at, n * sizeof(float));
                driver->beforeCall(n);
                percall_render_call(*driver, n);
                sum += static_cast<double>(driver->output(0)[0]) + driver->output(1)[n - 1];
            }
            // The output is used, so no part of the work can be left out.
            std::printf("%s block %ld, %ld frames: %g\n", w.name, block, frames, sum);
            return 0;
        }
        std::fprintf(stderr, "percall_frames: no wrapper \"%s\" (see --wrappers)\n", name.c_str());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "percall_frames: %s\n", e.what());
        return 1;
    }
}
