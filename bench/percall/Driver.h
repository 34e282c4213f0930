#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace percall {

constexpr double kRate = 48000.0;

// One stereo instance of the product behind one of its interfaces, set to engage both
// processors (COMP 7, WET 7), with every other value at its default. The host fills input() and
// then makes one render call of `frames`; only that call is counted.
class Driver {
  public:
    virtual ~Driver() = default;
    virtual float* input(int channel) = 0;
    virtual const float* output(int channel) const = 0;
    // What a host does around a call that is not the plug-in's cost (buffers offered, pointers set).
    virtual void beforeCall(uint32_t /*frames*/) {}
    // The render call itself.
    virtual void call(uint32_t frames) = 0;
};

// A plug-in interface and how to open the product through it for blocks of `block` frames.
struct Wrapper {
    const char* name;
    std::unique_ptr<Driver> (*open)(uint32_t block);
};

std::unique_ptr<Driver> openUnit(uint32_t block);
std::unique_ptr<Driver> openLv2(uint32_t block);
std::unique_ptr<Driver> openVst3(uint32_t block);

// Every interface measured, one row each.
inline const std::vector<Wrapper>& wrappers() {
    static const std::vector<Wrapper> table = {
        {"unit", &openUnit},
        {"lv2", &openLv2},
        {"vst3", &openVst3},
    };
    return table;
}

// Stereo buffers of one block, owned by a driver.
struct StereoBlock {
    std::vector<float> in[2], out[2];
    explicit StereoBlock(uint32_t block) {
        for (auto& v : in) v.assign(block, 0.0f);
        for (auto& v : out) v.assign(block, 0.0f);
    }
};

}  // namespace percall
