#pragma once

#include <vector>

#include "framework/AudioUnitBase.h"
#include "framework/Dispatch.h"

// A small plug-in built from the same framework, to reach the framework's behaviours that the
// product leaves switched off (MIDI, a parameter lock, no presets). Its component subtype
// chooses the tables.
inline constexpr OSType kPlainSubtype = 'plan';
inline constexpr OSType kLockSubtype = 'lock';
inline constexpr OSType kNoPresetSubtype = 'nopr';

class TestUnit : public zam::AudioUnitBase {
  public:
    TestUnit(AudioComponentInstance instance, const AudioComponentDescription& desc);

    void prepare(double sampleRate, unsigned maxFrames, unsigned channels) override;
    void reset() override { ++resets; }
    void process(const float* const* in, float* const* out, unsigned channels, unsigned frames) override;
    void handleMIDI(const zam::MIDIEvent& e) override;

    struct SubBlock {
        unsigned start, frames;
    };
    int prepares = 0;
    int resets = 0;
    double preparedRate = 0.0;
    unsigned preparedFrames = 0, preparedChannels = 0;
    // Fixed capacity: the render path must not allocate, even in tests.
    zam::MIDIEvent delivered[1024];
    unsigned deliveredCount = 0;
    unsigned framesSoFar = 0;
    unsigned deliveredAtFrame[1024];
    SubBlock subBlocks[1024];
    unsigned subBlockCount = 0;
};

// Opens a TestUnit through the framework's factory, as a host would; closes on destruction.
struct OpenedTestUnit {
    explicit OpenedTestUnit(OSType type, OSType subtype = kPlainSubtype);
    ~OpenedTestUnit();
    AudioUnit unit = nullptr;
    TestUnit& object() const;
};
