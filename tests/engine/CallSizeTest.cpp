// The engine's output does not depend on how a host cuts the signal into calls: calls of one
// frame, of a few, of a chunk and more give the same bits as calls of 512, on every kernel, with
// the parameters held and while they move. Calls shorter than a quad of frames, and the tails
// past a chunk's whole quads, take paths of their own in the kernels; this holds them to the
// paths long calls take.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/DSP.h"
#include "engine/kernel/KernelSelect.h"

using namespace velmora;

namespace {

float noise(std::uint32_t& s) {
    s = s * 1664525u + 1013904223u;
    return static_cast<float>(s >> 8) / 8388608.0f - 1.0f;
}

// Two channels of noise, louder in the second half, so that HIGH's bands and MID's compressor
// move; no silence, whose decaying states the flush after each call would cut at different
// frames for different cuts.
struct Signal {
    std::vector<float> left, right;
    explicit Signal(size_t n) : left(n), right(n) {
        std::uint32_t s = 7;
        for (size_t i = 0; i < n; ++i) {
            const float gain = i < n / 2 ? 0.3f : 1.6f;
            left[i] = gain * noise(s);
            right[i] = gain * noise(s);
        }
    }
};

// Stretches of the signal, each with its parameters: the first loads them, the others move the
// smoothed values from a frame every cut has a call start at.
struct Stretch {
    size_t frames;
    Params params;
};

std::vector<Stretch> stretches() {
    Params a;
    a.comp = 0.7f;
    a.wet = 0.7f;
    Params b = a;
    b.mode = 1;
    b.comp = 1.0f;
    b.levelInDb = 6.0f;
    b.highFreq = 3;
    Params c = b;
    c.mode = 0;
    c.cartridge = 1;
    c.dry = 0.4f;
    c.levelDb = -3.0f;
    Params d = c;
    d.power = false;
    return {{1500, a}, {2100, b}, {1300, c}, {700, d}, {900, a}};
}

// What one render leaves: every output sample, then the meter's averages and both channels'
// filter and envelope states at the end, all as bits.
struct Rendered {
    std::vector<float> samples;
    std::vector<double> state;
};

// One render, in calls whose lengths repeat `cut`, each stretch cut on its own.
Rendered render(kernel::Isa isa, int channels, const std::vector<int>& cut) {
    DSP dsp(isa);
    dsp.prepare(48000.0);
    size_t total = 0;
    for (const Stretch& s : stretches()) total += s.frames;
    const Signal in(total);
    Signal out(total);
    size_t at = 0, next = 0;
    for (const Stretch& s : stretches()) {
        for (const size_t end = at + s.frames; at < end;) {
            const int n = static_cast<int>(std::min<size_t>(cut[next++ % cut.size()], end - at));
            const float* inputs[2] = {in.left.data() + at, in.right.data() + at};
            float* outputs[2] = {out.left.data() + at, out.right.data() + at};
            dsp.process(inputs, outputs, channels, n, s.params);
            at += n;
        }
    }
    Rendered r{out.left, {dsp.state.inPower, dsp.state.outPower}};
    if (channels == 2) r.samples.insert(r.samples.end(), out.right.begin(), out.right.end());
    for (int lane = 0; lane < 2; ++lane) {
        const Channel c = dsp.channel(lane);
        const auto* values = reinterpret_cast<const double*>(&c);
        r.state.insert(r.state.end(), values, values + sizeof c / sizeof(double));
    }
    return r;
}

// The index of the first value whose bits differ, or the size when none does.
template <class T>
size_t firstDifference(const std::vector<T>& a, const std::vector<T>& b) {
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(T)) != 0) return i;
    return a.size();
}

class CallSize : public ::testing::TestWithParam<kernel::Isa> {};

INSTANTIATE_TEST_SUITE_P(Kernels, CallSize, ::testing::ValuesIn(kernel::runnableIsas()),
                         [](const ::testing::TestParamInfo<kernel::Isa>& info) { return kernel::name(info.param); });

TEST_P(CallSize, EveryCutOfTheSignalGivesTheSameBits) {
    const std::vector<std::vector<int>> cuts = {
        {1}, {2}, {3}, {4}, {5}, {7}, {16}, {17}, {63}, {64}, {65}, {4096}, {1, 2, 3, 1, 5, 64, 1, 7, 130, 3}};
    for (int channels : {1, 2}) {
        const Rendered whole = render(GetParam(), channels, {512});
        for (const std::vector<int>& cut : cuts) {
            const Rendered cutUp = render(GetParam(), channels, cut);
            const std::string calls =
                std::to_string(channels) + " channel(s), calls of " + ::testing::PrintToString(cut) + ": ";
            const size_t at = firstDifference(whole.samples, cutUp.samples);
            EXPECT_EQ(at, whole.samples.size()) << calls << "sample " << at << " is " << cutUp.samples[at] << ", "
                                                << whole.samples[at] << " in calls of 512";
            const size_t value = firstDifference(whole.state, cutUp.state);
            EXPECT_EQ(value, whole.state.size()) << calls << "state value " << value << " (meter, then channels)";
        }
    }
}

}  // namespace
