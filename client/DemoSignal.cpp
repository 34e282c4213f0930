#include "client/DemoSignal.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace velmora::client {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kTempo = 120.0;  // beats per minute

double noteHz(int midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0); }

struct Noise {
    uint32_t state = 0x12345678u;
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    }
};

}  // namespace

DemoSignal makeDemoSignal(double fs, double seconds) {
    const size_t frames = static_cast<size_t>(seconds * fs);
    DemoSignal out;
    out.sampleRate = fs;
    out.left.assign(frames, 0.0f);
    out.right.assign(frames, 0.0f);

    const double beat = 60.0 / kTempo;
    const double pauseStart = seconds * 0.75, pauseEnd = seconds * 0.8125;
    const int bassLine[8] = {36, 36, 43, 41, 36, 39, 43, 46};  // C2-based riff, one note a beat
    const int lead[4] = {84, 88, 91, 96};
    Noise noise;
    double bassPhase = 0.0, leadPhase = 0.0;

    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / fs;
        if (t >= pauseStart && t < pauseEnd) {
            noise.next();
            continue;  // the pause: true digital silence
        }
        const double inBeat = std::fmod(t, beat);
        const int beatIndex = static_cast<int>(t / beat);

        // Kick on every beat: a falling sine with a fast decay.
        const double kickFreq = 45.0 + 120.0 * std::exp(-inBeat * 30.0);
        const double kick = std::sin(kTwoPi * kickFreq * inBeat) * std::exp(-inBeat * 9.0);
        // Snare on beats 2 and 4: a noise burst with a tone.
        const double snareEnv = (beatIndex % 2 == 1) ? std::exp(-inBeat * 22.0) : 0.0;
        const double snare = snareEnv * (0.7 * noise.next() + 0.3 * std::sin(kTwoPi * 190.0 * inBeat));
        // Bass: a rounded saw, one note a beat.
        bassPhase += noteHz(bassLine[beatIndex % 8]) / fs;
        bassPhase -= std::floor(bassPhase);
        const double saw = 2.0 * bassPhase - 1.0;
        const double bass = 0.6 * saw * std::min(1.0, inBeat * 200.0) * std::exp(-inBeat * 1.5);
        // Lead: a bright tone with odd harmonics, changing every two beats.
        leadPhase += noteHz(lead[(beatIndex / 2) % 4]) / fs;
        leadPhase -= std::floor(leadPhase);
        const double p = kTwoPi * leadPhase;
        const double bright =
            (std::sin(p) + std::sin(3 * p) / 3 + std::sin(5 * p) / 5) * (0.5 + 0.5 * std::sin(kTwoPi * 0.25 * t));

        const double centre = 0.45 * kick + 0.3 * bass;
        out.left[i] = static_cast<float>(centre + 0.22 * snare + 0.12 * bright);
        out.right[i] = static_cast<float>(centre + 0.18 * snare + 0.16 * bright);
    }
    return out;
}

}  // namespace velmora::client
