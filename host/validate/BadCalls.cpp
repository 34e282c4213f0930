// Calls a careless host makes, each with the result code the unit must give, and proof that
// the refused call changed nothing.
#include <cstdint>

#include "client/Properties.h"
#include "host/presets/PresetFile.h"
#include "host/validate/Support.h"
#include "platform/CoreFoundation.h"

namespace velmora::host::validate {

namespace {

// The state a check puts its unit in before the call: Fresh leaves it as opened, Initialized also
// runs initialize.
enum class Setup { Fresh, Initialized };

// One row of the table below: a call to make, the state to make it in and the code it has to
// return.
struct BadCall {
    const char* name;
    Setup setup;
    // A plain function pointer, which a lambda without captures converts to; whatever a call needs
    // has to come from the unit or be built inside it.
    OSStatus (*call)(AudioUnit);
    OSStatus expected;
};

// Laid out like an AudioBufferList with room for two buffers, since that type itself declares an
// array of one. The count has to come first and the buffers next for render's cast to find them;
// the samples they point at follow in the same object.
struct Buffers {
    UInt32 count = 0;
    AudioBuffer buffers[2]{};
    float samples[2][64]{};
};

// Renders 64 frames with a mistake chosen by the arguments: a bus that does not exist, too few
// buffers, or a null time stamp or buffer list. With bus 0, two buffers and both flags false the
// call itself is well formed, and the refusal then comes from the unit's state.
OSStatus render(AudioUnit u, UInt32 bus, UInt32 bufferCount, bool nullTime, bool nullList) {
    Buffers b;
    b.count = bufferCount;
    // Each buffer holds one channel, 64 floats of 4 bytes, which makes 256 bytes; bufferCount may
    // be at most 2.
    for (UInt32 c = 0; c < bufferCount; ++c) b.buffers[c] = AudioBuffer{1, sizeof b.samples[c], b.samples[c]};
    AudioTimeStamp time{};
    time.mFlags = kAudioTimeStampSampleTimeValid;
    AudioUnitRenderActionFlags flags = 0;
    return AudioUnitRender(u, &flags, nullTime ? nullptr : &time, bus, 64,
                           nullList ? nullptr : reinterpret_cast<AudioBufferList*>(&b));
}

// Reads a property while claiming a buffer of size bytes. The real buffer is 256 bytes, so size
// may not be larger. With a smaller claim, as 39 for the 40 bytes of a stream format, a unit that
// wrote the whole value anyway would still stay within the array and show up by its result code.
OSStatus getSized(AudioUnit u, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, UInt32 size) {
    unsigned char buffer[256] = {};
    const OSStatus result = AudioUnitGetProperty(u, id, scope, element, buffer, &size);
    // A dictionary handed out by mistake would leak; a refused call hands out nothing.
    if (result == noErr && id == kAudioUnitProperty_ClassInfo) CFRelease(*reinterpret_cast<CFTypeRef*>(buffer));
    return result;
}

// Writes size zero bytes to a property. The rows that use it expect a refusal for the size, the
// property or its being read-only, so the content has no part in it.
OSStatus setSized(AudioUnit u, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, UInt32 size) {
    unsigned char buffer[256] = {};
    return AudioUnitSetProperty(u, id, scope, element, buffer, size);
}

// Passes the reference itself as the property's value. A null list is thus a value that is null,
// for which the table expects kAudioUnitErr_InvalidPropertyValue, while a null data pointer is to
// give paramErr.
OSStatus setClassInfo(AudioUnit u, CFPropertyListRef list) {
    return setProperty(u, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, list);
}

// The unit's own state with one key replaced by a number.
OSStatus restoreWith(AudioUnit u, const char* key, SInt32 value) {
    CFPropertyListRef state = nullptr;
    // A failed read throws here, so it is not taken for the refusal being tested.
    check(getProperty(u, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, state), "ClassInfo");
    // The other keys keep the unit's own values, so the replaced key is the one ground for
    // refusing the state.
    CFMutableDictionaryRef copy = CFDictionaryCreateMutableCopy(nullptr, 0, static_cast<CFDictionaryRef>(state));
    CFRelease(state);
    CFNumberRef number = CFNumberCreate(nullptr, kCFNumberSInt32Type, &value);
    CFDictionarySetValue(copy, CFStringMakeConstantString(key), number);
    CFRelease(number);
    const OSStatus result = setClassInfo(u, copy);
    CFRelease(copy);
    return result;
}

// Rows are grouped by the kind of mistake. A new row needs a call that leaves the unit as it was,
// since refused compares the unit before and after, and that releases whatever it creates.
const BadCall kBadCalls[] = {
    // Wrong scope.
    {"GetParameter in the input scope", Setup::Fresh,
     [](AudioUnit u) {
         Float32 v;
         return AudioUnitGetParameter(u, 0, kAudioUnitScope_Input, 0, &v);
     },
     kAudioUnitErr_InvalidScope},
    {"SetParameter in the output scope", Setup::Fresh,
     [](AudioUnit u) { return AudioUnitSetParameter(u, 0, kAudioUnitScope_Output, 0, 0.0f, 0); },
     kAudioUnitErr_InvalidScope},
    {"StreamFormat in the global scope", Setup::Fresh,
     [](AudioUnit u) { return getSized(u, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Global, 0, 40); },
     kAudioUnitErr_InvalidScope},
    {"ParameterInfo in the input scope", Setup::Fresh,
     [](AudioUnit u) { return getSized(u, kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Input, 0, 104); },
     kAudioUnitErr_InvalidScope},
    {"MaximumFramesPerSlice set in the input scope", Setup::Fresh,
     [](AudioUnit u) {
         // 512 lies between 0 and 65537, the two sizes refused further down, so the scope is what
         // is wrong here.
         return setProperty(u, kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Input, 0, UInt32{512});
     },
     kAudioUnitErr_InvalidScope},
    {"ClassInfo in the output scope", Setup::Fresh,
     [](AudioUnit u) { return getSized(u, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Output, 0, 8); },
     kAudioUnitErr_InvalidScope},
    {"SetRenderCallback in the output scope", Setup::Fresh,
     [](AudioUnit u) {
         // An empty callback is enough, as the scope is to be refused.
         return setProperty(u, kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Output, 0,
                            AURenderCallbackStruct{});
     },
     kAudioUnitErr_InvalidScope},
    // Wrong element.
    {"StreamFormat of output element 1", Setup::Fresh,
     [](AudioUnit u) { return getSized(u, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 1, 40); },
     kAudioUnitErr_InvalidElement},
    {"StreamFormat set on input element 1", Setup::Fresh,
     [](AudioUnit u) {
         return setProperty(u, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Input, 1, floatFormat(44100, 2));
     },
     kAudioUnitErr_InvalidElement},
    {"SampleRate of output element 3", Setup::Fresh,
     [](AudioUnit u) { return getSized(u, kAudioUnitProperty_SampleRate, kAudioUnitScope_Output, 3, 8); },
     kAudioUnitErr_InvalidElement},
    {"SetRenderCallback on input element 1", Setup::Fresh,
     [](AudioUnit u) {
         return setProperty(u, kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 1,
                            AURenderCallbackStruct{});
     },
     kAudioUnitErr_InvalidElement},
    {"Render of output bus 1", Setup::Initialized, [](AudioUnit u) { return render(u, 1, 2, false, false); },
     kAudioUnitErr_InvalidElement},
    // Undersized buffers.
    {"StreamFormat read into 39 bytes", Setup::Fresh,
     [](AudioUnit u) { return getSized(u, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, 39); },
     kAudioUnitErr_InvalidPropertyValue},
    {"ParameterList read into one entry too few", Setup::Fresh,
     [](AudioUnit u) {
         // The full size depends on how many parameters the unit has, so it is asked for first. An
         // ID takes 4 bytes: ten parameters need 40, and 36 are offered.
         UInt32 size = 0;
         AudioUnitGetPropertyInfo(u, kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, &size, nullptr);
         return getSized(u, kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, size - 4);
     },
     kAudioUnitErr_InvalidPropertyValue},
    {"ClassInfo read into 4 bytes", Setup::Fresh,
     [](AudioUnit u) { return getSized(u, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, 4); },
     kAudioUnitErr_InvalidPropertyValue},
    {"StreamFormat set from 39 bytes", Setup::Fresh,
     [](AudioUnit u) { return setSized(u, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, 39); },
     kAudioUnitErr_InvalidPropertyValue},
    {"MaximumFramesPerSlice set from 2 bytes", Setup::Fresh,
     [](AudioUnit u) { return setSized(u, kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, 2); },
     kAudioUnitErr_InvalidPropertyValue},
    {"BypassEffect set from 2 bytes", Setup::Fresh,
     [](AudioUnit u) { return setSized(u, kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0, 2); },
     kAudioUnitErr_InvalidPropertyValue},
    {"PresentPreset set from 15 bytes", Setup::Fresh,
     [](AudioUnit u) { return setSized(u, kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, 15); },
     kAudioUnitErr_InvalidPropertyValue},
    {"ClassInfo set from 4 bytes", Setup::Fresh,
     [](AudioUnit u) { return setSized(u, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, 4); },
     kAudioUnitErr_InvalidPropertyValue},
    {"Render with one buffer for two channels", Setup::Initialized,
     [](AudioUnit u) { return render(u, 0, 1, false, false); }, kAudioUnitErr_FormatNotSupported},
    // Null pointers.
    {"GetParameter into a null pointer", Setup::Fresh,
     [](AudioUnit u) { return AudioUnitGetParameter(u, 0, kAudioUnitScope_Global, 0, nullptr); }, paramErr},
    {"GetProperty into a null pointer", Setup::Fresh,
     [](AudioUnit u) {
         // 8 bytes is the right size for a reference on a 64-bit platform, which leaves the null
         // pointer as the mistake.
         UInt32 size = 8;
         return AudioUnitGetProperty(u, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, nullptr, &size);
     },
     paramErr},
    {"GetProperty with a null size", Setup::Fresh,
     [](AudioUnit u) {
         UInt32 frames = 0;
         return AudioUnitGetProperty(u, kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, &frames,
                                     nullptr);
     },
     paramErr},
    {"SetProperty from a null pointer", Setup::Fresh,
     [](AudioUnit u) {
         // 4 is the size of the UInt32 this property takes, so a unit that looked at the size
         // alone would go on to read from null.
         return AudioUnitSetProperty(u, kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, nullptr,
                                     4);
     },
     paramErr},
    {"Render with a null timestamp", Setup::Initialized, [](AudioUnit u) { return render(u, 0, 2, true, false); },
     paramErr},
    {"Render with a null buffer list", Setup::Initialized, [](AudioUnit u) { return render(u, 0, 2, false, true); },
     paramErr},
    // Unknown properties and features the unit does not offer.
    {"GetPropertyInfo of property 19", Setup::Fresh,
     [](AudioUnit u) {
         UInt32 size = 0;
         return AudioUnitGetPropertyInfo(u, kAudioUnitProperty_AudioChannelLayout, kAudioUnitScope_Global, 0, &size,
                                         nullptr);
     },
     kAudioUnitErr_InvalidProperty},
    {"GetProperty of property 5", Setup::Fresh,
     [](AudioUnit u) { return getSized(u, kAudioUnitProperty_FastDispatch, kAudioUnitScope_Global, 0, 8); },
     kAudioUnitErr_InvalidProperty},
    {"SetProperty of property 19", Setup::Fresh,
     [](AudioUnit u) { return setSized(u, kAudioUnitProperty_AudioChannelLayout, kAudioUnitScope_Output, 0, 32); },
     kAudioUnitErr_InvalidProperty},
    {"GetProperty of property 32", Setup::Fresh,
     [](AudioUnit u) {
         return getSized(u, kAudioUnitProperty_SupportedChannelLayoutTags, kAudioUnitScope_Output, 0, 64);
     },
     kAudioUnitErr_InvalidProperty},
    {"GetProperty of an unclaimed property 64001", Setup::Fresh,
     [](AudioUnit u) { return getSized(u, 64001, kAudioUnitScope_Global, 0, 64); }, kAudioUnitErr_InvalidProperty},
    {"GetProperty of MakeConnection", Setup::Fresh,
     [](AudioUnit u) { return getSized(u, kAudioUnitProperty_MakeConnection, kAudioUnitScope_Input, 0, 16); },
     kAudioUnitErr_InvalidProperty},
    {"ContextName", Setup::Fresh,
     [](AudioUnit u) { return getSized(u, kAudioUnitProperty_ContextName, kAudioUnitScope_Global, 0, 8); },
     kAudioUnitErr_InvalidProperty},
    {"ElementName of input 0", Setup::Fresh,
     [](AudioUnit u) { return getSized(u, kAudioUnitProperty_ElementName, kAudioUnitScope_Input, 0, 8); },
     kAudioUnitErr_InvalidProperty},
    {"ParameterStringFromValue", Setup::Fresh,
     [](AudioUnit u) {
         return getSized(u, kAudioUnitProperty_ParameterStringFromValue, kAudioUnitScope_Global, 0, 24);
     },
     kAudioUnitErr_InvalidProperty},
    {"a MIDI event sent to an effect", Setup::Fresh,
     [](AudioUnit u) { return MusicDeviceMIDIEvent(u, 0x90, 60, 100, 0); }, kAudioUnitErr_InvalidProperty},
    // Unknown parameters.
    {"GetParameter of an unknown ID", Setup::Fresh,
     [](AudioUnit u) {
         Float32 v;
         return AudioUnitGetParameter(u, unusedParameterID(u), kAudioUnitScope_Global, 0, &v);
     },
     kAudioUnitErr_InvalidParameter},
    {"SetParameter of an unknown ID", Setup::Fresh,
     [](AudioUnit u) { return AudioUnitSetParameter(u, unusedParameterID(u), kAudioUnitScope_Global, 0, 1.0f, 0); },
     kAudioUnitErr_InvalidParameter},
    {"SetParameter of ID 0xFFFFFFFF", Setup::Fresh,
     [](AudioUnit u) { return AudioUnitSetParameter(u, 0xFFFFFFFFu, kAudioUnitScope_Global, 0, 1.0f, 0); },
     kAudioUnitErr_InvalidParameter},
    {"ParameterInfo of an unknown ID", Setup::Fresh,
     [](AudioUnit u) {
         // This property takes the parameter's ID in place of an element, which is why the code
         // expected is about the parameter and not the element.
         return getSized(u, kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global, unusedParameterID(u), 104);
     },
     kAudioUnitErr_InvalidParameter},
    {"ParameterValueStrings of an unknown ID", Setup::Fresh,
     [](AudioUnit u) {
         // The ID again stands in the element's place, but this property is to answer
         // kAudioUnitErr_InvalidProperty where ParameterInfo gives kAudioUnitErr_InvalidParameter.
         return getSized(u, kAudioUnitProperty_ParameterValueStrings, kAudioUnitScope_Global, unusedParameterID(u), 8);
     },
     kAudioUnitErr_InvalidProperty},
    // Read-only properties.
    {"SetProperty of ParameterList", Setup::Fresh,
     [](AudioUnit u) { return setSized(u, kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, 4); },
     kAudioUnitErr_PropertyNotWritable},
    {"SetProperty of Latency", Setup::Fresh,
     [](AudioUnit u) { return setSized(u, kAudioUnitProperty_Latency, kAudioUnitScope_Global, 0, 8); },
     kAudioUnitErr_PropertyNotWritable},
    {"SetProperty of FactoryPresets", Setup::Fresh,
     [](AudioUnit u) { return setSized(u, kAudioUnitProperty_FactoryPresets, kAudioUnitScope_Global, 0, 8); },
     kAudioUnitErr_PropertyNotWritable},
    // Bad values.
    {"MaximumFramesPerSlice of 0", Setup::Fresh,
     [](AudioUnit u) {
         // UInt32 is the property's own type, so the value and not its size is the mistake.
         return setProperty(u, kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, UInt32{0});
     },
     kAudioUnitErr_InvalidPropertyValue},
    {"MaximumFramesPerSlice of 65537", Setup::Fresh,
     [](AudioUnit u) {
         return setProperty(u, kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, UInt32{65537});
     },
     kAudioUnitErr_InvalidPropertyValue},
    {"PresentPreset of the number one past the last preset", Setup::Fresh,
     [](AudioUnit u) {
         // Presets are taken to be numbered from 0 without gaps: with five of them the last is 4
         // and this asks for 5.
         const AUPreset p{static_cast<SInt32>(factoryPresets(u).size()), nullptr};
         return setProperty(u, kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, p);
     },
     kAudioUnitErr_InvalidPropertyValue},
    {"PresentPreset -1 without a name", Setup::Fresh,
     [](AudioUnit u) {
         // A negative number stands for a user's preset, which has no entry in the factory list
         // and so needs a name.
         return setProperty(u, kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, AUPreset{-1, nullptr});
     },
     kAudioUnitErr_InvalidPropertyValue},
    {"ClassInfo set to a string", Setup::Fresh,
     [](AudioUnit u) {
         // A string is a property-list object but not a dictionary, which a saved state has to be.
         const CFStringRef s = CFStringCreateWithCString(nullptr, "not a state", kCFStringEncodingUTF8);
         const OSStatus result = setClassInfo(u, s);
         CFRelease(s);
         return result;
     },
     kAudioUnitErr_InvalidPropertyValue},
    {"ClassInfo set to null", Setup::Fresh, [](AudioUnit u) { return setClassInfo(u, nullptr); },
     kAudioUnitErr_InvalidPropertyValue},
    {"ClassInfo of version 1", Setup::Fresh, [](AudioUnit u) { return restoreWith(u, "version", 1); },
     kAudioUnitErr_InvalidPropertyValue},
    {"ClassInfo of another subtype", Setup::Fresh, [](AudioUnit u) { return restoreWith(u, "subtype", 0x58585858); },
     kAudioUnitErr_InvalidPropertyValue},
    {"StreamFormat change while initialized", Setup::Initialized,
     [](AudioUnit u) {
         return setProperty(u, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, floatFormat(48000, 2));
     },
     kAudioUnitErr_Initialized},
    // Order of use.
    {"Render before Initialize", Setup::Fresh, [](AudioUnit u) { return render(u, 0, 2, false, false); },
     kAudioUnitErr_Uninitialized},
    {"Render without an input", Setup::Initialized, [](AudioUnit u) { return render(u, 0, 2, false, false); },
     kAudioUnitErr_NoConnection},
};

// Runs one row on a unit of its own, so that no call can affect a later check.
void refused(const Bundle& bundle, const BadCall& c) {
    HostUnit unit(bundle);
    if (c.setup == Setup::Initialized) unit.initialize();
    // Taken after initialize, so that what initialize changes is not blamed on the call.
    const UnitSnapshot before = snapshot(unit);
    expectCode(c.call(unit.unit()), c.expected, c.name);
    // Catches a call that returns the right code but has already changed something the snapshot
    // records.
    expect(snapshot(unit) == before, "the refused call changed the unit");
}

}  // namespace

// Makes one check for each row, under a name such as "refused: Render before Initialize". Nothing
// is called on a unit until the check is run with its bundle.
std::vector<Check> badCallChecks() {
    std::vector<Check> out;
    // c refers to the row in kBadCalls itself, which lasts as long as the program, so the checks
    // may keep it by reference.
    for (const BadCall& c : kBadCalls)
        out.push_back({std::string("refused: ") + c.name, [&c](const Bundle& b) { refused(b, c); }});
    return out;
}

}  // namespace velmora::host::validate
