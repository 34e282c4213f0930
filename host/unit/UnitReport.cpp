/*
 * Reads a unit's properties into plain values. describeUnit opens its own unit, does not
 * initialize it, takes the properties in turn and stops with an exception at the first one that
 * check refuses. The two preset functions work on a unit the caller already has, and describeUnit
 * uses them too. CoreFoundation objects handed out for presets are released here once their text
 * has been copied.
 */
#include "host/unit/UnitReport.h"

#include "client/Properties.h"
#include "platform/CoreFoundation.h"

namespace velmora::host {

using velmora::client::Bundle;
using velmora::client::cfText;
using velmora::client::check;
using velmora::client::getProperty;
using velmora::client::HostUnit;

std::vector<PresetEntry> factoryPresets(AudioUnit unit) {
    CFArrayRef array = nullptr;
    // A unit without presets refuses the property; that is an empty list, not a fault.
    if (getProperty(unit, kAudioUnitProperty_FactoryPresets, kAudioUnitScope_Global, 0, array) != noErr || !array)
        return {};
    std::vector<PresetEntry> out;
    for (CFIndex i = 0; i < CFArrayGetCount(array); ++i) {
        const auto* p = static_cast<const AUPreset*>(CFArrayGetValueAtIndex(array, i));
        out.push_back({p->presetNumber, cfText(p->presetName)});
    }
    // p points into the array, so the names are copied out before this release.
    CFRelease(array);
    return out;
}

PresetEntry presentPreset(AudioUnit unit) {
    AUPreset p{};
    check(getProperty(unit, kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, p), "PresentPreset");
    PresetEntry out{p.presetNumber, cfText(p.presetName)};
    // The unit hands over a reference to the name with the preset, so the caller has to release
    // it.
    if (p.presetName) CFRelease(p.presetName);
    return out;
}

UnitReport describeUnit(const Bundle& bundle) {
    HostUnit host(bundle);
    const AudioUnit unit = host.unit();
    UnitReport r;
    r.name = bundle.name();
    r.bundlePath = bundle.path();
    r.description = bundle.description();
    r.parameters = host.parameters();
    r.presets = factoryPresets(unit);

    // The number of entries is not known beforehand, so the size is asked for first: an
    // AUChannelInfo takes 4 bytes, and 8 bytes make two entries.
    UInt32 size = 0;
    check(AudioUnitGetPropertyInfo(unit, kAudioUnitProperty_SupportedNumChannels, kAudioUnitScope_Global, 0, &size,
                                   nullptr),
          "SupportedNumChannels");
    r.channelConfigurations.resize(size / sizeof(AUChannelInfo));
    // With no entries there is nothing to read, and data() may be null.
    if (size > 0)
        check(AudioUnitGetProperty(unit, kAudioUnitProperty_SupportedNumChannels, kAudioUnitScope_Global, 0,
                                   r.channelConfigurations.data(), &size),
              "SupportedNumChannels");

    check(getProperty(unit, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Input, 0, r.inputFormat),
          "input StreamFormat");
    check(getProperty(unit, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, r.outputFormat),
          "output StreamFormat");
    check(getProperty(unit, kAudioUnitProperty_Latency, kAudioUnitScope_Global, 0, r.latencySeconds), "Latency");
    check(getProperty(unit, kAudioUnitProperty_TailTime, kAudioUnitScope_Global, 0, r.tailTimeSeconds), "TailTime");
    check(getProperty(unit, kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, r.maximumFrames),
          "MaximumFramesPerSlice");
    r.presentPreset = presentPreset(unit);
    return r;
}

}  // namespace velmora::host
