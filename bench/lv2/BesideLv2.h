#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace lv2bench {

constexpr double kBesideRate = 48000.0;

// One instance of another wrapper, started at kBesideRate with COMP 7 and WET 7: its input
// buffers and one timed call.
class TimedRun {
  public:
    virtual ~TimedRun() = default;
    virtual float* input(int channel) = 0;
    // One call of `frames` (at most the block size); returns its duration in nanoseconds.
    virtual int64_t run(uint32_t frames) = 0;
};

// Times a wrapper against Velmora's LV2 plug-in: the same stereo demo signal, blocks of 512 and
// 16 frames, the two taking turns block by block over several rounds (--rounds, --seconds).
// Prints nanoseconds per stereo frame, median and fastest round, and the ratios to LV2; returns
// the program's exit status.
int compareWithLv2(int argc, char** argv, const char* program, const char* wrapper,
                   const std::function<std::unique_ptr<TimedRun>(uint32_t block)>& start);

}  // namespace lv2bench
