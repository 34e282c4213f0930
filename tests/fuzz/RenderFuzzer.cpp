// Rendering fuzzer-chosen audio (NaN, infinities, subnormals, huge values, silence, raw bits)
// while parameters, bypass and Reset change between blocks, at any rate, mono or stereo.
// Whatever the input, the output is finite, except just after a huge finite sample, whose
// filter states may exceed a float for a few milliseconds, and in bypass, which passes the
// input on untouched.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "client/Properties.h"
#include "platform/AudioUnitHost.h"
#include "tests/fuzz/ByteReader.h"
#include "tests/fuzz/Check.h"
#include "tests/fuzz/ProductUnit.h"

using namespace fuzz;

namespace {

constexpr UInt32 kMaxFrames = 1024;
// Beyond this a sample times the unit's largest gain can leave the float range.
constexpr float kHuge = 1e30f;
// How long after a huge sample the states may still overflow a float: far more than the
// filters' decay needs, even at 192 kHz.
constexpr long kOverflowFrames = 16384;

// The next block's input, planar; the render callback copies it into the unit's buffers.
struct Input {
    std::vector<float> samples[2];
    static OSStatus pull(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32 frames,
                         AudioBufferList* io) {
        auto* self = static_cast<Input*>(refCon);
        for (UInt32 c = 0; c < io->mNumberBuffers && c < 2; ++c)
            std::memcpy(io->mBuffers[c].mData, self->samples[c].data(), frames * sizeof(float));
        return noErr;
    }
};

float special(ByteReader& in) {
    switch (in.byte() % 10) {
    case 0: return std::numeric_limits<float>::quiet_NaN();
    case 1: return std::numeric_limits<float>::infinity();
    case 2: return -std::numeric_limits<float>::infinity();
    case 3: return 3e-41f;  // subnormal
    case 4: return 1e38f;
    case 5: return -std::numeric_limits<float>::max();
    case 6: return 0.0f;
    case 7: return -0.0f;
    case 8: return 1e20f;
    default: return in.value<float>();  // any bit pattern
    }
}

void fillBlock(ByteReader& in, Input& input, UInt32 frames) {
    uint32_t seed = in.value<uint16_t>();
    const float level = static_cast<float>(in.byte()) / 64.0f;  // up to about +12 dB
    for (std::vector<float>& channel : input.samples) {
        channel.resize(frames);
        for (float& x : channel) {
            seed = seed * 1664525u + 1013904223u;
            x = level * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
        }
    }
    for (int n = in.byte() % 16; n > 0 && !in.empty(); --n) {
        const uint8_t where = in.byte();
        const UInt32 at = in.value<uint16_t>() % frames;
        const UInt32 run = 1 + where % 8;
        const float value = special(in);
        for (UInt32 i = at; i < frames && i < at + run; ++i) input.samples[(where >> 3) & 1][i] = value;
    }
}

bool hasHuge(const Input& input, UInt32 frames) {
    for (const std::vector<float>& channel : input.samples)
        for (UInt32 i = 0; i < frames; ++i)
            if (std::isfinite(channel[i]) && std::fabs(channel[i]) > kHuge) return true;
    return false;
}

}  // namespace

// Input: a setup byte (bits 0-2 the rate, bit 3 mono), then operations until the input ends:
// 0 set a parameter, 1 render a block, 2 bypass on or off, 3 Reset.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const double kRates[] = {22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 8000.0};
    ByteReader in(data, size);
    const uint8_t setup = in.byte();
    const UInt32 channels = (setup & 8) ? 1 : 2;
    const AudioStreamBasicDescription format = velmora::client::floatFormat(kRates[setup & 7], channels);

    ProductUnit unit;
    Input input;
    AURenderCallbackStruct callback{&Input::pull, &input};
    require(velmora::client::setProperty(unit, kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0,
                                         callback) == noErr,
            "the input callback is accepted");
    require(velmora::client::setProperty(unit, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Input, 0, format) ==
                    noErr &&
                velmora::client::setProperty(unit, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0,
                                             format) == noErr,
            "a float format at a listed rate is accepted");
    require(velmora::client::setProperty(unit, kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0,
                                         kMaxFrames) == noErr,
            "the frame limit is accepted");
    require(AudioUnitInitialize(unit) == noErr, "the unit initializes");

    std::vector<float> out[2] = {std::vector<float>(kMaxFrames), std::vector<float>(kMaxFrames)};
    AudioTimeStamp time{};
    long framesSinceHuge = kOverflowFrames;
    bool bypassed = false;
    for (int op = 0; op < 64 && !in.empty(); ++op) {
        switch (in.byte() % 4) {
        case 0: {
            const UInt32 id = in.byte() % velmora::kParamCount;
            const float value = (in.byte() & 1) ? special(in) : in.value<float>();
            require(AudioUnitSetParameter(unit, id, kAudioUnitScope_Global, 0, value, 0) == noErr,
                    "a parameter takes any value");
            break;
        }
        case 1: {
            const UInt32 frames = 1 + in.value<uint16_t>() % kMaxFrames;
            fillBlock(in, input, frames);
            struct {
                UInt32 count;
                AudioBuffer buffers[2];
            } list{channels, {{1, frames * 4, out[0].data()}, {1, frames * 4, out[1].data()}}};
            AudioUnitRenderActionFlags flags = 0;
            require(AudioUnitRender(unit, &flags, &time, 0, frames, reinterpret_cast<AudioBufferList*>(&list)) == noErr,
                    "a block renders");
            time.mSampleTime += frames;
            const bool huge = hasHuge(input, frames);
            if (bypassed) {
                for (UInt32 c = 0; c < channels; ++c)
                    require(std::memcmp(out[c].data(), input.samples[c].data(), frames * sizeof(float)) == 0,
                            "bypass passes the input on untouched");
            } else if (!huge && framesSinceHuge >= kOverflowFrames) {
                for (UInt32 c = 0; c < channels; ++c)
                    for (UInt32 i = 0; i < frames; ++i)
                        require(std::isfinite(out[c][i]), "output is finite whatever the input");
            }
            framesSinceHuge = huge ? 0 : framesSinceHuge + frames;
            float meter = 0.0f;
            require(AudioUnitGetParameter(unit, velmora::kMeter, kAudioUnitScope_Global, 0, &meter) == noErr &&
                        std::isfinite(meter) && meter >= -20.0f && meter <= 6.0f,
                    "the meter reads a number in its range");
            break;
        }
        case 2: {
            const UInt32 bypass = in.byte() & 1;
            bypassed = bypass != 0;
            require(velmora::client::setProperty(unit, kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0,
                                                 bypass) == noErr,
                    "bypass is accepted");
            break;
        }
        default: require(AudioUnitReset(unit, kAudioUnitScope_Global, 0) == noErr, "Reset succeeds"); break;
        }
    }
    unit.requireValuesInRange();
    return 0;
}
