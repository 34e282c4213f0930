#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <limits>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "engine/DSP.h"
#include "engine/kernel/KernelSelect.h"
#include "engine/reference/ReferenceDSP.h"
#include "platform/FloatingPoint.h"
#include "plugin/Velmora.h"
#include "plugin/VelmoraTables.h"
#include "tests/support/ProductDescription.h"

using namespace velmora;

namespace velmora::kernel {
// Test names and failure messages show the kernel by name.
void PrintTo(Isa isa, std::ostream* os) { *os << name(isa); }
}  // namespace velmora::kernel

namespace {

struct Signal {
    const char* name;
    std::function<float(size_t i, double fs, int channel)> sample;
};

float noise(size_t i, int channel) {
    uint32_t s = static_cast<uint32_t>(i * 2654435761u + channel * 40503u + 12345u);
    s ^= s >> 13;
    s *= 0x5bd1e995u;
    s ^= s >> 15;
    return static_cast<float>(s) / 2147483648.0f - 1.0f;
}

const Signal kSignals[] = {
    {"noise", [](size_t i, double, int c) { return 0.7f * noise(i, c); }},
    {"sweep",
     [](size_t i, double fs, int c) {
         const double t = i / fs;
         return static_cast<float>(0.8 * std::sin(2.0 * M_PI * (20.0 * t + 4000.0 * t * t) + c));
     }},
    {"bursts",
     [](size_t i, double fs, int c) {
         const bool on = static_cast<size_t>(i / (0.02 * fs)) % 4 == 0;
         return on ? 1.5f * noise(i, c) : 0.0f;
     }},
    {"silence", [](size_t, double, int) { return 0.0f; }},
    {"dc", [](size_t, double, int c) { return c == 0 ? 0.5f : -0.25f; }},
    {"loud",
     [](size_t i, double fs, int c) { return static_cast<float>(8.0 * std::sin(2.0 * M_PI * 3000.0 * i / fs + c)); }},
    // A broken source upstream: now and then a NaN or an infinity in the noise.
    {"broken source",
     [](size_t i, double, int c) {
         const uint32_t pick = static_cast<uint32_t>(i * 2654435761u + c) % 997u;
         if (pick == 0) return std::numeric_limits<float>::quiet_NaN();
         if (pick == 1) return std::numeric_limits<float>::infinity();
         if (pick == 2) return -std::numeric_limits<float>::infinity();
         return 0.7f * noise(i, c);
     }},
};

// The engine's snapshot of a preset's values, as the plug-in makes it.
Params presetParams(unsigned preset) {
    const AudioComponentDescription desc = test_support::productDescription();
    Velmora unit(nullptr, desc);
    const auto presets = presetTable();
    for (size_t i = 0; i < presets[preset].values.size(); ++i) unit.values[i].store(presets[preset].values[i]);
    return unit.snapshot();
}

// Every block kernel this build has and this processor can run.
std::vector<kernel::Isa> kernels() { return kernel::runnableIsas(); }

}  // namespace

TEST(Kernels, EachCanBeChosenAndTheBaselineForced) {
    const kernel::Isa all[] = {kernel::Isa::Sse2, kernel::Isa::Avx2, kernel::Isa::Neon, kernel::Isa::Portable};
    // Every build has its family's baseline and the portable kernel.
    EXPECT_TRUE(kernel::supported(kernel::baselineIsa()));
    EXPECT_TRUE(kernel::supported(kernel::Isa::Portable));
    for (kernel::Isa isa : all)
        EXPECT_EQ(DSP(isa).kernelIsa(), kernel::supported(isa) ? isa : kernel::baselineIsa()) << kernel::name(isa);
    EXPECT_EQ(DSP().kernelIsa(), kernel::bestIsa());
    const char* before = std::getenv("VELMORA_KERNEL");
    const std::string saved = before ? before : "";
    unsetenv("VELMORA_KERNEL");
    const kernel::Isa best = DSP().kernelIsa();
    EXPECT_TRUE(best == kernel::baselineIsa() || best == kernel::Isa::Avx2);
    for (kernel::Isa isa : kernel::runnableIsas()) {
        setenv("VELMORA_KERNEL", kernel::name(isa), 1);
        EXPECT_EQ(DSP().kernelIsa(), isa) << kernel::name(isa);
    }
    // A kernel this build or processor lacks cannot be forced.
    for (kernel::Isa isa : all) {
        if (kernel::supported(isa)) continue;
        setenv("VELMORA_KERNEL", kernel::name(isa), 1);
        EXPECT_EQ(DSP().kernelIsa(), best) << kernel::name(isa);
    }
    unsetenv("VELMORA_KERNEL");
    if (before) setenv("VELMORA_KERNEL", saved.c_str(), 1);
}

// Each test below runs once for every kernel this processor can run.
class Oracle : public ::testing::TestWithParam<kernel::Isa> {};

INSTANTIATE_TEST_SUITE_P(Kernels, Oracle, ::testing::ValuesIn(kernels()),
                         [](const ::testing::TestParamInfo<kernel::Isa>& info) { return kernel::name(info.param); });

namespace {

// One case the engines are compared on: a rate, a signal and a preset, in blocks of an odd size
// with knobs and switches moving between them.
struct Case {
    double fs;
    const Signal& signal;
    unsigned preset;
    Params params;

    int block() const { return 256 + static_cast<int>(preset) * 37; }
    size_t frames() const { return static_cast<size_t>(0.25 * fs); }
    std::string where(size_t frame) const {
        std::ostringstream text;
        text << signal.name << " at " << fs << " Hz, preset " << preset << ", block " << frame / block();
        return text.str();
    }
};

// Every sample an engine gave for a case, and its meter after each block.
struct Rendering {
    std::vector<float> left, right, meterDb;
};

template <class Engine>
Rendering render(Engine& engine, const Case& c) {
    engine.prepare(c.fs);
    Params p = c.params;
    const int block = c.block();
    Rendering out;
    std::vector<float> l(block), r(block), ol(block), orr(block);
    for (size_t at = 0, n = 0; at < c.frames(); at += block, ++n) {
        if (n == 5) p.comp = 1.0f - p.comp;
        if (n == 9) p.mode = 1 - p.mode;
        if (n == 13) p.levelInDb = -p.levelInDb + 3.0f;
        if (n == 17) p.highFreq = (p.highFreq + 1) % 4;
        if (n == 21) p.power = !p.power;
        for (int i = 0; i < block; ++i) {
            l[i] = c.signal.sample(at + i, c.fs, 0);
            r[i] = c.signal.sample(at + i, c.fs, 1);
        }
        const float* in[2] = {l.data(), r.data()};
        float* o[2] = {ol.data(), orr.data()};
        engine.process(in, o, 2, block, p);
        out.left.insert(out.left.end(), ol.begin(), ol.end());
        out.right.insert(out.right.end(), orr.begin(), orr.end());
        out.meterDb.push_back(engine.state.meterDb);
    }
    return out;
}

// The index of the first sample that is not a number, or the size when all are.
size_t firstNonFinite(const Rendering& r) {
    for (size_t i = 0; i < r.left.size(); ++i)
        if (!std::isfinite(r.left[i]) || !std::isfinite(r.right[i])) return i;
    return r.left.size();
}

}  // namespace

// Every shipped kernel against the literal engine, sample for sample, under the render path's
// flush-to-zero mode. The literal engine is slow, so it renders each case once for all kernels.
TEST(Kernels, EachMatchesTheLiteralEngineEverywhere) {
    zam::platform::DenormalGuard asWhenRendering;
    const std::vector<kernel::Isa> isas = kernels();
    std::vector<double> worst(isas.size(), 0.0), worstMeter(isas.size(), 0.0);
    for (double fs : {22050.0, 44100.0, 48000.0, 96000.0, 192000.0}) {
        for (const Signal& signal : kSignals) {
            for (unsigned preset = 0; preset < presetTable().size(); ++preset) {
                const Case c{fs, signal, preset, presetParams(preset)};
                reference::ReferenceDSP literalEngine;
                const Rendering literal = render(literalEngine, c);
                // A NaN would slip through max(): the outputs must be numbers first.
                const size_t badLiteral = firstNonFinite(literal);
                ASSERT_EQ(badLiteral, literal.left.size()) << "literal engine, " << c.where(badLiteral);
                for (size_t k = 0; k < isas.size(); ++k) {
                    DSP engine(isas[k]);
                    ASSERT_EQ(engine.kernelIsa(), isas[k]);
                    const Rendering shipped = render(engine, c);
                    const char* name = kernel::name(isas[k]);
                    const size_t bad = firstNonFinite(shipped);
                    ASSERT_EQ(bad, shipped.left.size()) << name << ", " << c.where(bad);
                    for (size_t i = 0; i < shipped.left.size(); ++i) {
                        worst[k] = std::max({worst[k], std::fabs(double(shipped.left[i]) - literal.left[i]),
                                             std::fabs(double(shipped.right[i]) - literal.right[i])});
                        ASSERT_LE(worst[k], 1e-6) << name << ", " << c.where(i);
                    }
                    for (size_t n = 0; n < shipped.meterDb.size(); ++n) {
                        worstMeter[k] =
                            std::max(worstMeter[k], std::fabs(double(shipped.meterDb[n]) - literal.meterDb[n]));
                        ASSERT_LE(worstMeter[k], 0.001) << name << ", " << c.where(n * c.block());
                    }
                }
            }
        }
    }
    for (size_t k = 0; k < isas.size(); ++k) {
        std::ostringstream figures;
        figures << worst[k] << " / " << worstMeter[k] << " dB";
        RecordProperty(std::string("worst_sample_and_meter_difference_") + kernel::name(isas[k]), figures.str());
        std::cout << kernel::name(isas[k]) << ": worst sample difference " << figures.str() << " meter\n";
    }
}

TEST_P(Oracle, MonoLeavesTheSecondChannelsStateAlone) {
    DSP shipped(GetParam());
    reference::ReferenceDSP literal;
    shipped.prepare(48000.0);
    literal.prepare(48000.0);
    std::vector<float> x(512), a(512), b(512);
    for (size_t i = 0; i < x.size(); ++i) x[i] = noise(i, 0);
    const float* in[1] = {x.data()};
    float* outA[1] = {a.data()};
    float* outB[1] = {b.data()};
    shipped.process(in, outA, 1, 512, Params{});
    literal.process(in, outB, 1, 512, Params{});
    for (size_t i = 0; i < x.size(); ++i) ASSERT_NEAR(a[i], b[i], 1e-6);
    EXPECT_EQ(shipped.channel(1).lowState[0], 0.0);
    EXPECT_EQ(shipped.channel(1).grDb, 0.0);
    EXPECT_NEAR(shipped.channel(0).grDb, literal.channels[0].grDb, 1e-9);
}

// Hosts may place the engine anywhere malloc would: its kernels must not assume more.
TEST_P(Oracle, EngineObjectNeedsNoMoreThanMallocAlignment) {
    static_assert(alignof(DSP) <= alignof(std::max_align_t));
    alignas(64) static unsigned char storage[sizeof(DSP) + 64];
    DSP* placed = new (storage + 8) DSP(GetParam());
    DSP aligned(GetParam());
    placed->prepare(48000.0);
    aligned.prepare(48000.0);
    std::vector<float> l(512), r(512), la(512), ra(512), lb(512), rb(512);
    for (size_t i = 0; i < l.size(); ++i) l[i] = noise(i, 0), r[i] = noise(i, 1);
    const float* in[2] = {l.data(), r.data()};
    float* outA[2] = {la.data(), ra.data()};
    float* outB[2] = {lb.data(), rb.data()};
    placed->process(in, outA, 2, 512, Params{});
    aligned.process(in, outB, 2, 512, Params{});
    EXPECT_EQ(la, lb);
    EXPECT_EQ(ra, rb);
    placed->~DSP();
}
