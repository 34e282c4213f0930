/*
 * Gives the tests a unit with predictable output that logs what the framework asks of it. The
 * component subtype picks the parameter and preset tables handed to the base class, and process
 * and handleMIDI share a running frame count that ties an event to its place in the audio.
 * OpenedTestUnit creates and opens the unit through its plug-in record, which also serves as the
 * AudioUnit handle.
 */
#include "tests/framework/TestUnits.h"

namespace {

std::vector<zam::ParamDef> paramsFor(OSType subtype) {
    std::vector<zam::ParamDef> p = {
        {"SWITCH", 0.0f, 1.0f, 0.0f, kAudioUnitParameterUnit_Indexed, {"Off", "On"}},
        {"KNOB", -5.0f, 10.0f, 2.0f, kAudioUnitParameterUnit_Generic, {}},
        {"METER", -60.0f, 0.0f, 0.0f, kAudioUnitParameterUnit_Decibels, {}, true},
    };
    if (subtype == kLockSubtype) p[1].minValue = 1.0f;  // the engaged lock's 0 lies below the range
    return p;
}

std::vector<zam::PresetDef> presetsFor(OSType subtype) {
    if (subtype == kNoPresetSubtype) return {};
    return {{"First", {0.0f, 2.0f}}, {"Second", {1.0f, 7.0f}}};
}

}  // namespace

TestUnit::TestUnit(AudioComponentInstance instance, const AudioComponentDescription& desc)
    : AudioUnitBase(instance, desc, paramsFor(desc.componentSubType), presetsFor(desc.componentSubType), {{-1, -1}}) {
    if (desc.componentSubType == kLockSubtype) {
        lockSource = 0;
        lockTarget = 1;
    }
}

void TestUnit::prepare(double sampleRate, unsigned maxFrames, unsigned channels) {
    ++prepares;
    preparedRate = sampleRate;
    preparedFrames = maxFrames;
    preparedChannels = channels;
}

void TestUnit::process(const float* const* in, float* const* out, unsigned channels, unsigned frames) {
    // The start is the frame total before this call and runs on across renders: cuts at 50 and 100
    // in a first block of 256 log (0, 50), (50, 50) and (100, 156). Once the log is full, audio is
    // still written.
    if (subBlockCount < 1024) subBlocks[subBlockCount++] = SubBlock{framesSoFar, frames};
    framesSoFar += frames;
    for (unsigned c = 0; c < channels; ++c)
        for (unsigned i = 0; i < frames; ++i) out[c][i] = in ? in[c][i] * 0.5f : 0.25f;
}

void TestUnit::handleMIDI(const zam::MIDIEvent& e) {
    if (deliveredCount < 1024) {
        deliveredAtFrame[deliveredCount] = framesSoFar;
        delivered[deliveredCount++] = e;
    }
}

OpenedTestUnit::OpenedTestUnit(OSType type, OSType subtype) {
    const AudioComponentDescription desc{type, subtype, 'Test', 0, 0};
    AudioComponentPlugInInterface* record = zam::Dispatch<TestUnit>::factory(&desc);
    record->Open(record, reinterpret_cast<AudioComponentInstance>(record));
    unit = reinterpret_cast<AudioUnit>(record);
}

OpenedTestUnit::~OpenedTestUnit() { reinterpret_cast<AudioComponentPlugInInterface*>(unit)->Close(unit); }

TestUnit& OpenedTestUnit::object() const {
    // The downcast holds because the constructor made the record with the factory for TestUnit.
    return *static_cast<TestUnit*>(reinterpret_cast<zam::PlugInRecord*>(unit)->unit);
}
