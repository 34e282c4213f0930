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

// The shipped engine against the literal one, sample for sample, under the render path's
// flush-to-zero mode.
TEST_P(Oracle, ShippedEngineMatchesTheLiteralOneEverywhere) {
    const kernel::Isa isa = GetParam();
    zam::platform::DenormalGuard asWhenRendering;
    const double rates[] = {22050.0, 44100.0, 48000.0, 96000.0, 192000.0};
    const size_t presetCount = presetTable().size();
    double worst = 0.0, worstMeter = 0.0;
    for (double fs : rates) {
        for (const Signal& signal : kSignals) {
            for (unsigned preset = 0; preset < presetCount; ++preset) {
                DSP shipped(isa);
                ASSERT_EQ(shipped.kernelIsa(), isa);
                reference::ReferenceDSP literal;
                shipped.prepare(fs);
                literal.prepare(fs);
                Params p = presetParams(preset);
                const int block = 256 + static_cast<int>(preset) * 37;  // odd sizes too
                const size_t total = static_cast<size_t>(0.25 * fs);
                std::vector<float> l(block), r(block), la(block), ra(block), lb(block), rb(block);
                for (size_t at = 0, n = 0; at < total; at += block, ++n) {
                    // Knobs and switches move between blocks.
                    if (n == 5) p.comp = 1.0f - p.comp;
                    if (n == 9) p.mode = 1 - p.mode;
                    if (n == 13) p.levelInDb = -p.levelInDb + 3.0f;
                    if (n == 17) p.highFreq = (p.highFreq + 1) % 4;
                    if (n == 21) p.power = !p.power;
                    for (int i = 0; i < block; ++i) {
                        l[i] = signal.sample(at + i, fs, 0);
                        r[i] = signal.sample(at + i, fs, 1);
                    }
                    const float* in[2] = {l.data(), r.data()};
                    float* outA[2] = {la.data(), ra.data()};
                    float* outB[2] = {lb.data(), rb.data()};
                    shipped.process(in, outA, 2, block, p);
                    literal.process(in, outB, 2, block, p);
                    for (int i = 0; i < block; ++i) {
                        // A NaN would slip through max(): the outputs must be numbers first.
                        ASSERT_TRUE(std::isfinite(la[i]) && std::isfinite(ra[i]) && std::isfinite(lb[i]) &&
                                    std::isfinite(rb[i]))
                            << signal.name << " at " << fs << " Hz, preset " << preset << ", block " << n;
                        worst = std::max({worst, std::fabs(double(la[i]) - lb[i]), std::fabs(double(ra[i]) - rb[i])});
                    }
                    worstMeter = std::max(worstMeter, std::fabs(double(shipped.state.meterDb) - literal.state.meterDb));
                    ASSERT_LE(worst, 1e-6)
                        << signal.name << " at " << fs << " Hz, preset " << preset << ", block " << n;
                    ASSERT_LE(worstMeter, 0.001) << signal.name << " at " << fs << " Hz, preset " << preset;
                }
            }
        }
    }
    std::ostringstream figures;
    figures << worst << " / " << worstMeter << " dB";
    RecordProperty(std::string("worst_sample_and_meter_difference_") + kernel::name(isa), figures.str());
    std::cout << kernel::name(isa) << ": worst sample difference " << figures.str() << " meter\n";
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
