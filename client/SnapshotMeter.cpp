/*
 * Finds a sine that brings the unit's meter close to a wanted reading by trying a grid of tones.
 * One static tone source feeds the unit: prepareForTones() registers its address, and meterAfter()
 * overwrites its contents before it renders, so the two must be called in that order and only one
 * tone can play at a time.
 */
#include "client/SnapshotMeter.h"
#include "client/UnitBuffers.h"

#include <cmath>
#include <vector>

#include "platform/AudioUnitHost.h"
#include "product/Parameters.h"

namespace velmora::client {

namespace {

constexpr double kSampleRate = 48000.0;
constexpr UInt32 kBlock = 512;
// Three time constants of the meter's 150 ms average.
constexpr UInt32 kToneFrames = 24000;

struct ToneSource {
    Tone tone;
    double phase = 0.0;
    static OSStatus pull(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32 frames,
                         AudioBufferList* io) {
        auto* self = static_cast<ToneSource*>(refCon);
        // Level to peak amplitude: -20 dBFS gives 0.1, 0 dBFS gives 1.
        const double amplitude = std::pow(10.0, self->tone.dbfs / 20.0);
        const double step = 2.0 * M_PI * self->tone.hz / kSampleRate;
        double phase = self->phase;
        for (UInt32 i = 0; i < frames; ++i) {
            const float v = static_cast<float>(amplitude * std::sin(phase));
            for (UInt32 c = 0; c < io->mNumberBuffers; ++c) static_cast<float*>(io->mBuffers[c].mData)[i] = v;
            // Wrapping keeps the phase small, and storing it afterwards lets the next block
            // continue the sine without a jump.
            phase = std::fmod(phase + step, 2.0 * M_PI);
        }
        self->phase = phase;
        return noErr;
    }
};

ToneSource& source() {
    static ToneSource s;
    return s;
}

}  // namespace

void prepareForTones(HostUnit& unit) {
    unit.setStreamFormats(kSampleRate, 2);
    unit.setMaximumFrames(kBlock);
    unit.setRenderCallback(&ToneSource::pull, &source());
}

float meterAfter(HostUnit& unit, const Tone& tone) {
    check(AudioUnitReset(unit.unit(), kAudioUnitScope_Global, 0), "Reset");
    source() = ToneSource{tone, 0.0};
    UnitBuffers list;
    AudioTimeStamp time{};
    time.mFlags = kAudioTimeStampSampleTimeValid;
    // Whole blocks only: 24000 / 512 rounds up to 47 renders, 24064 frames.
    for (UInt32 done = 0; done < kToneFrames; done += kBlock) {
        check(list.render(unit.unit(), time, 2, kBlock), "Render");
    }
    return unit.parameter(velmora::kMeter);
}

MeterResult playToneForMeter(HostUnit& unit, float targetDb) {
    MeterResult best;
    float bestError = INFINITY;
    // 5 levels by 31 frequencies make 155 tones, the highest at 20480 Hz. On a tie the earlier,
    // quieter or lower tone stays.
    for (double dbfs : {-36.0, -24.0, -12.0, -6.0, 0.0})
        for (int step = 0; step <= 30; ++step) {
            // 20 Hz to 20 kHz, a third of an octave apart.
            const Tone tone{20.0 * std::pow(2.0, step / 3.0), dbfs};
            const float reading = meterAfter(unit, tone);
            if (std::fabs(reading - targetDb) < bestError) {
                bestError = std::fabs(reading - targetDb);
                best = {tone, reading};
            }
        }
    best.reading = meterAfter(unit, best.tone);
    return best;
}

}  // namespace velmora::client
