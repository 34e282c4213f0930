/*
 * Opens one Audio Unit from a bundle's factory and drives it through property and parameter calls.
 * The constructor leaves an open unit in unit_, which the other methods use and the destructor
 * disposes of. Setup calls pass their result to check, which turns a failure into an exception
 * with readable text. Formats, frame limit and callback are meant to be set before initialize; the
 * queries copy what they learn into standard strings and vectors.
 */
#include "client/HostUnit.h"

#include <stdexcept>

#include "client/Properties.h"
#include "platform/CFText.h"
#include "platform/CoreFoundation.h"

namespace velmora::client {

std::string resultText(OSStatus status) {
    struct Name {
        OSStatus code;
        const char* text;
    };
    static const Name kNames[] = {
        {paramErr, "paramErr"},
        {memFullErr, "memFullErr"},
        {kAudioUnitErr_InvalidProperty, "kAudioUnitErr_InvalidProperty"},
        {kAudioUnitErr_InvalidParameter, "kAudioUnitErr_InvalidParameter"},
        {kAudioUnitErr_InvalidElement, "kAudioUnitErr_InvalidElement"},
        {kAudioUnitErr_NoConnection, "kAudioUnitErr_NoConnection"},
        {kAudioUnitErr_TooManyFramesToProcess, "kAudioUnitErr_TooManyFramesToProcess"},
        {kAudioUnitErr_FormatNotSupported, "kAudioUnitErr_FormatNotSupported"},
        {kAudioUnitErr_Uninitialized, "kAudioUnitErr_Uninitialized"},
        {kAudioUnitErr_InvalidScope, "kAudioUnitErr_InvalidScope"},
        {kAudioUnitErr_PropertyNotWritable, "kAudioUnitErr_PropertyNotWritable"},
        {kAudioUnitErr_InvalidPropertyValue, "kAudioUnitErr_InvalidPropertyValue"},
        {kAudioUnitErr_Initialized, "kAudioUnitErr_Initialized"},
    };
    // A known code gives its name and number, as in "paramErr (-50)"; one not in the table gives
    // the number alone.
    for (const Name& n : kNames)
        if (n.code == status) return std::string(n.text) + " (" + std::to_string(status) + ")";
    return std::to_string(status);
}

void check(OSStatus status, const std::string& what) {
    // The caller's text leads the message, so it should name the call or action that was
    // attempted.
    if (status != noErr) throw std::runtime_error(what + " failed: " + resultText(status));
}

std::string cfText(CFStringRef s) { return zam::platform::utf8(s); }

HostUnit::HostUnit(const Bundle& bundle) : desc_(bundle.description()) {
    AudioComponentPlugInInterface* record = bundle.factory()(&bundle.description());
    if (!record) throw std::runtime_error("the factory returned no interface");
    // The record serves both as the interface and as the instance handed to Open, and the same
    // pointer later becomes the AudioUnit.
    const OSStatus opened = record->Open(record, reinterpret_cast<AudioComponentInstance>(record));
    if (opened != noErr) {
        // A constructor that throws gets no destructor call, so the record has to be closed here.
        // The check that follows always throws, since opened is already known to be an error.
        record->Close(record);
        check(opened, "Open");
    }
    unit_ = reinterpret_cast<AudioUnit>(record);
}

HostUnit::~HostUnit() {
    if (unit_) AudioComponentInstanceDispose(unit_);
}

void HostUnit::setStreamFormats(double sampleRate, UInt32 channels) {
    // One format serves both sides, so input and output always ask for the same rate and channel
    // count.
    const AudioStreamBasicDescription f = floatFormat(sampleRate, channels);
    check(AudioUnitSetProperty(unit_, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Input, 0, &f, sizeof f),
          "setting the input format");
    check(AudioUnitSetProperty(unit_, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &f, sizeof f),
          "setting the output format");
}

void HostUnit::setMaximumFrames(UInt32 frames) {
    // This is the largest frame count a single render call may ask for; a larger one can be
    // answered with kAudioUnitErr_TooManyFramesToProcess.
    check(AudioUnitSetProperty(unit_, kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, &frames,
                               sizeof frames),
          "setting the maximum frames per slice");
}

void HostUnit::setRenderCallback(AURenderCallback proc, void* refCon) {
    // The unit hands refCon back to proc on each call, so what it points to must live as long as
    // the unit may render.
    AURenderCallbackStruct cb{proc, refCon};
    check(AudioUnitSetProperty(unit_, kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0, &cb, sizeof cb),
          "setting the render callback");
}

void HostUnit::setBypass(bool on) {
    const UInt32 value = on ? 1 : 0;
    check(AudioUnitSetProperty(unit_, kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0, &value, sizeof value),
          "setting bypass");
}

// An initialized unit may refuse a new stream format or frame limit with
// kAudioUnitErr_Initialized, which is why those come first.
void HostUnit::initialize() { check(AudioUnitInitialize(unit_), "Initialize"); }

void HostUnit::choosePreset(SInt32 number) {
    // The number alone selects the preset; the name is left null.
    AUPreset preset{number, nullptr};
    check(AudioUnitSetProperty(unit_, kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, &preset,
                               sizeof preset),
          "choosing preset " + std::to_string(number));
}

void HostUnit::setParameter(AudioUnitParameterID id, float value) {
    check(AudioUnitSetParameter(unit_, id, kAudioUnitScope_Global, 0, value, 0), "SetParameter");
}

float HostUnit::parameter(AudioUnitParameterID id) const {
    AudioUnitParameterValue v = 0;
    check(AudioUnitGetParameter(unit_, id, kAudioUnitScope_Global, 0, &v), "GetParameter");
    return v;
}

std::vector<ParameterDescription> HostUnit::parameters() const {
    UInt32 size = 0;
    // Asks for the size first, because the number of parameters is not known beforehand: 12 bytes
    // mean three ids of four bytes each.
    check(AudioUnitGetPropertyInfo(unit_, kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, &size, nullptr),
          "ParameterList");
    std::vector<AudioUnitParameterID> ids(size / sizeof(AudioUnitParameterID));
    // A unit without parameters skips the second query and yields an empty list.
    if (!ids.empty())
        check(
            AudioUnitGetProperty(unit_, kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, ids.data(), &size),
            "ParameterList");
    std::vector<ParameterDescription> out;
    for (AudioUnitParameterID id : ids) {
        ParameterDescription d;
        d.id = id;
        UInt32 infoSize = sizeof d.info;
        // For this property the parameter's id goes where the element number usually stands. A
        // failure here ends the whole listing with an exception.
        check(AudioUnitGetProperty(unit_, kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global, id, &d.info,
                                   &infoSize),
              "ParameterInfo");
        // The CFString name is preferred; the fixed character array in the info is the fallback.
        d.name = d.info.cfNameString ? cfText(d.info.cfNameString) : std::string(d.info.name);
        CFArrayRef names = nullptr;
        UInt32 namesSize = sizeof names;
        // Value names are optional, so an error or a null array just leaves valueNames empty and
        // does not throw.
        if (AudioUnitGetProperty(unit_, kAudioUnitProperty_ParameterValueStrings, kAudioUnitScope_Global, id, &names,
                                 &namesSize) == noErr &&
            names) {
            for (CFIndex i = 0; i < CFArrayGetCount(names); ++i)
                d.valueNames.push_back(cfText(static_cast<CFStringRef>(CFArrayGetValueAtIndex(names, i))));
            // The array returned by this property belongs to the caller. It is released only after
            // its strings have been copied.
            CFRelease(names);
        }
        out.push_back(std::move(d));
    }
    return out;
}

std::vector<std::string> HostUnit::presetNames() const {
    CFArrayRef presets = nullptr;
    UInt32 size = sizeof presets;
    // Having no factory presets is not an error: a failed query or a null array gives an empty
    // list.
    if (AudioUnitGetProperty(unit_, kAudioUnitProperty_FactoryPresets, kAudioUnitScope_Global, 0, &presets, &size) !=
            noErr ||
        !presets)
        return {};
    std::vector<std::string> names;
    // The array holds pointers to AUPreset structs, not strings, and the names keep the order of
    // the array.
    for (CFIndex i = 0; i < CFArrayGetCount(presets); ++i)
        names.push_back(cfText(static_cast<const AUPreset*>(CFArrayGetValueAtIndex(presets, i))->presetName));
    // Released last, because the preset structs read above are reached through the array.
    CFRelease(presets);
    return names;
}

}  // namespace velmora::client
