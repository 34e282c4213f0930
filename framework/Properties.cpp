/*
 * Answers the host's property calls for the unit. A static table gives each property its address
 * rule, size and writability, and propertyInfo refines that row with the state of this unit.
 * getProperty and setProperty both go through propertyInfo first, so their switches can rely on a
 * valid scope, element and index. Small setters at the end keep linked state in step, such as a
 * connection against a callback, or the frame limit against the buffers. A property that is added
 * needs a table row as well as its cases in the switches.
 */
#include <algorithm>
#include <cstring>

#include "framework/AudioUnitBase.h"

namespace zam {

namespace {

// How an address is checked: global scope only, an existing input or output bus, an input that can
// take a source, or no check by the rule itself.
enum class Rule { Global, Bus, Connection, AnyScope };

struct PropertyRow {
    AudioUnitPropertyID id;
    Rule rule;
    unsigned size;  // 0 where the size depends on the unit
    bool writable;
};

// The properties the unit answers, with their address rule, data size and writability.
constexpr PropertyRow kProperties[] = {
    {kAudioUnitProperty_ClassInfo, Rule::Global, 8, true},
    {kAudioUnitProperty_MakeConnection, Rule::Connection, 16, true},
    {kAudioUnitProperty_SampleRate, Rule::Bus, 8, true},
    {kAudioUnitProperty_ParameterList, Rule::AnyScope, 0, false},
    {kAudioUnitProperty_ParameterInfo, Rule::Global, 104, false},
    {kAudioUnitProperty_StreamFormat, Rule::Bus, 40, true},
    {kAudioUnitProperty_ElementCount, Rule::AnyScope, 4, false},
    {kAudioUnitProperty_Latency, Rule::Global, 8, false},
    {kAudioUnitProperty_SupportedNumChannels, Rule::Global, 0, false},
    {kAudioUnitProperty_MaximumFramesPerSlice, Rule::Global, 4, true},
    {kAudioUnitProperty_ParameterValueStrings, Rule::Global, 8, false},
    {kAudioUnitProperty_TailTime, Rule::Global, 8, false},
    {kAudioUnitProperty_BypassEffect, Rule::Global, 4, true},
    {kAudioUnitProperty_LastRenderError, Rule::Global, 4, false},
    {kAudioUnitProperty_SetRenderCallback, Rule::Connection, 16, true},
    {kAudioUnitProperty_FactoryPresets, Rule::Global, 8, false},
    {kAudioUnitProperty_ContextName, Rule::Global, 8, true},
    {kAudioUnitProperty_HostCallbacks, Rule::Global, 40, true},
    {kAudioUnitProperty_InPlaceProcessing, Rule::Global, 4, true},
    {kAudioUnitProperty_ElementName, Rule::AnyScope, 8, false},
    {kAudioUnitProperty_CocoaUI, Rule::Global, 16, false},
    {kAudioUnitProperty_ParameterStringFromValue, Rule::Global, 24, false},
    {kAudioUnitProperty_PresentPreset, Rule::Global, 16, true},
    {kAudioUnitProperty_OfflineRender, Rule::Global, 4, true},
    {kAudioUnitProperty_ParameterValueFromString, Rule::Global, 24, false},
    {kAudioUnitProperty_PresentationLatency, Rule::Bus, 8, true},
    {kAudioUnitProperty_ShouldAllocateBuffer, Rule::Bus, 4, true},
    {AudioUnitBase::kStatusProperty, Rule::Global, 8, false},
};

// Returns a pointer into the static table, or null for an ID that has no row.
const PropertyRow* findProperty(AudioUnitPropertyID id) {
    for (const PropertyRow& row : kProperties)
        if (row.id == id) return &row;
    return nullptr;
}

// Copies bytes instead of casting the pointer, so the host's data needs no particular alignment.
// The caller must first make sure that at least sizeof(T) bytes are there.
template <typename T>
T readValue(const void* data) {
    T v;
    std::memcpy(&v, data, sizeof v);
    return v;
}

// Writes exactly sizeof(T) bytes, so T must match the size reported for the property. Call sites
// name T where the value has another type: writeValue<UInt32> turns a flag into the 4 bytes the
// host expects.
template <typename T>
void writeValue(void* data, const T& v) {
    std::memcpy(data, &v, sizeof v);
}

}  // namespace

// An effect has 1 input bus, or 2 with a sidechain; an instrument has 0, or 1 with a sidechain.
unsigned AudioUnitBase::inputBusCount() const { return (isInstrument ? 0u : 1u) + (sidechainEnabled ? 1u : 0u); }

bool AudioUnitBase::isSidechainAddress(unsigned scope, unsigned element) const {
    return scope == kAudioUnitScope_Input && sidechainEnabled && element == sidechainElement();
}

OSStatus AudioUnitBase::checkBus(unsigned scope, unsigned element) const {
    // There is a single output bus, so element 0 is the only valid one.
    if (scope == kAudioUnitScope_Output) return element < 1 ? OSStatus{noErr} : OSStatus{kAudioUnitErr_InvalidElement};
    if (scope == kAudioUnitScope_Input)
        return element < inputBusCount() ? OSStatus{noErr} : OSStatus{kAudioUnitErr_InvalidElement};
    return kAudioUnitErr_InvalidScope;
}

OSStatus AudioUnitBase::checkConnection(unsigned scope, unsigned element) const {
    if (scope != kAudioUnitScope_Input) return kAudioUnitErr_InvalidScope;
    // Such an instrument has no input bus at all, so the scope is reported as wrong and not the
    // element.
    if (isInstrument && !sidechainEnabled) return kAudioUnitErr_InvalidScope;
    return element < inputBusCount() ? OSStatus{noErr} : OSStatus{kAudioUnitErr_InvalidElement};
}

OSStatus AudioUnitBase::propertyInfo(unsigned id, unsigned scope, unsigned element, unsigned& size,
                                     unsigned char& writable) const {
    // Cleared first, so every early return leaves the property marked as not writable.
    writable = 0;
    const PropertyRow* row = findProperty(id);
    if (!row) {
        // IDs without a row go to the plug-in class only if they lie above kStatusProperty. A size
        // of 0 from the class means it does not know the ID. Its properties are global and stay
        // read-only.
        if (id <= kStatusProperty) return kAudioUnitErr_InvalidProperty;
        const unsigned custom = customPropertySize(id);
        if (custom == 0) return kAudioUnitErr_InvalidProperty;
        if (scope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
        size = custom;
        return noErr;
    }

    // Text conversion exists only where the plug-in class offers it.
    if ((id == kAudioUnitProperty_ParameterStringFromValue || id == kAudioUnitProperty_ParameterValueFromString) &&
        !paramTextEnabled)
        return kAudioUnitErr_InvalidProperty;
    // Only the sidechain bus has a name. Since the address is settled here, the table row can use
    // AnyScope.
    if (id == kAudioUnitProperty_ElementName && !isSidechainAddress(scope, element))
        return kAudioUnitErr_InvalidProperty;
    // An editor exists only where the plug-in class names its view factory.
    if (id == kAudioUnitProperty_CocoaUI && !viewFactoryClass) return kAudioUnitErr_InvalidProperty;

    OSStatus status = noErr;
    switch (row->rule) {
    case Rule::Global:
        status = scope == kAudioUnitScope_Global ? OSStatus{noErr} : OSStatus{kAudioUnitErr_InvalidScope};
        break;
    case Rule::Bus: status = checkBus(scope, element); break;
    case Rule::Connection: status = checkConnection(scope, element); break;
    case Rule::AnyScope: break;
    }
    if (status != noErr) return status;

    // The row gives the starting answer; the switch below overrides whatever depends on this unit.
    size = row->size;
    writable = row->writable ? 1 : 0;
    switch (id) {
    case kAudioUnitProperty_SampleRate:
    // This is what the host is told, while setFormat makes the actual decision: an initialized
    // unit still accepts a format with the same rate and channel count.
    case kAudioUnitProperty_StreamFormat: writable = initialized ? 0 : 1; break;
    case kAudioUnitProperty_ParameterList:
        // One 4-byte ID per visible parameter: five parameters with one hidden give 16 bytes.
        // Scopes other than global have an empty list, which is not an error.
        size = 0;
        if (scope == kAudioUnitScope_Global)
            for (const ParamDef& p : params) size += p.hidden ? 0 : 4;
        break;
    case kAudioUnitProperty_ParameterInfo:
        // For this property the element is a parameter ID. The check protects the unchecked table
        // access in fillParamInfo.
        if (element >= params.size()) return kAudioUnitErr_InvalidParameter;
        break;
    case kAudioUnitProperty_ParameterValueStrings:
        // A parameter without value names is treated as not having the property, so the host never
        // gets an empty array.
        if (element >= params.size() || params[element].valueNames.empty()) return kAudioUnitErr_InvalidProperty;
        break;
    case kAudioUnitProperty_SupportedNumChannels:
        // An entry is two 16-bit counts, so three entries make 12 bytes.
        size = static_cast<unsigned>(sizeof(AUChannelInfo) * channelInfos.size());
        break;
    case kAudioUnitProperty_BypassEffect:
    case kAudioUnitProperty_InPlaceProcessing:
        // An instrument has no main input to pass through or to share with the output.
        if (isInstrument) return kAudioUnitErr_InvalidProperty;
        break;
    case kAudioUnitProperty_FactoryPresets:
        if (factoryPresets.empty()) return kAudioUnitErr_InvalidProperty;
        break;
    case kAudioUnitProperty_ContextName:
        if (!contextNameEnabled) return kAudioUnitErr_InvalidProperty;
        break;
    default: break;
    }
    return noErr;
}

OSStatus AudioUnitBase::getProperty(unsigned id, unsigned scope, unsigned element, void* data, unsigned* ioSize) {
    unsigned size = 0;
    unsigned char writable = 0;
    const OSStatus status = propertyInfo(id, scope, element, size, writable);
    if (status != noErr) return status;
    if (!data || !ioSize) return paramErr;
    // A larger buffer is fine and its size is lowered to the bytes used; a smaller one is refused
    // before anything is written.
    if (*ioSize < size) return kAudioUnitErr_InvalidPropertyValue;
    *ioSize = size;

    switch (id) {
    case kAudioUnitProperty_ClassInfo: {
        CFMutableDictionaryRef dict = copyClassInfo();
        if (!dict) return memFullErr;
        // The dictionary is not released here, so the reference passes to the caller.
        writeValue<CFPropertyListRef>(data, dict);
        return noErr;
    }
    case kAudioUnitProperty_MakeConnection:
    // Both are write-only. They are in the table so that setProperty can check their address.
    case kAudioUnitProperty_SetRenderCallback: return kAudioUnitErr_InvalidProperty;
    case kAudioUnitProperty_SampleRate: writeValue<Float64>(data, formatFor(scope, element).mSampleRate); return noErr;
    case kAudioUnitProperty_StreamFormat: writeValue(data, formatFor(scope, element)); return noErr;
    case kAudioUnitProperty_ElementCount: {
        // Scopes other than global, input and output have no elements and report 0 without an
        // error.
        UInt32 count = 0;
        if (scope == kAudioUnitScope_Global || scope == kAudioUnitScope_Output)
            count = 1;
        else if (scope == kAudioUnitScope_Input)
            count = inputBusCount();
        writeValue(data, count);
        return noErr;
    }
    case kAudioUnitProperty_Latency: writeValue<Float64>(data, latencySeconds()); return noErr;
    case kAudioUnitProperty_SupportedNumChannels:
        if (!channelInfos.empty()) std::memcpy(data, channelInfos.data(), size);
        return noErr;
    case kAudioUnitProperty_MaximumFramesPerSlice: writeValue<UInt32>(data, maxFrames); return noErr;
    case kAudioUnitProperty_TailTime: writeValue<Float64>(data, tailTime()); return noErr;
    case kAudioUnitProperty_BypassEffect: writeValue<UInt32>(data, bypassed.load() ? 1 : 0); return noErr;
    case kAudioUnitProperty_LastRenderError: writeValue<UInt32>(data, 0); return noErr;
    case kAudioUnitProperty_FactoryPresets: {
        // Null callbacks make the array store bare pointers, with no retain or release of the
        // entries, because AUPreset is a plain struct and not a CF object.
        CFMutableArrayRef array = CFArrayCreateMutable(nullptr, static_cast<CFIndex>(factoryPresets.size()), nullptr);
        if (!array) return memFullErr;
        // The loop variable must be a reference, because its address goes into the array. The
        // entries of factoryPresets must therefore stay in place for as long as a host may use the
        // array.
        for (AUPreset& p : factoryPresets) CFArrayAppendValue(array, &p);
        writeValue<CFArrayRef>(data, array);
        return noErr;
    }
    case kAudioUnitProperty_ContextName: {
        // The caller always gets a new string to release, empty when no name is set, so it can
        // never release the unit's own contextName.
        CFStringRef copy = contextName ? CFStringCreateCopy(nullptr, contextName)
                                       : CFStringCreateWithCString(nullptr, "", kCFStringEncodingUTF8);
        writeValue<CFStringRef>(data, copy);
        return noErr;
    }
    case kAudioUnitProperty_HostCallbacks: writeValue(data, hostCallbacks); return noErr;
    case kAudioUnitProperty_InPlaceProcessing: writeValue<UInt32>(data, inPlace); return noErr;
    case kAudioUnitProperty_ElementName:
        writeValue<CFStringRef>(data, CFStringCreateWithCString(nullptr, "Sidechain", kCFStringEncodingUTF8));
        return noErr;
    case kAudioUnitProperty_CocoaUI: {
        AudioUnitCocoaViewInfo info{};
        const OSStatus result = copyCocoaUI(info);
        // The host's buffer is written only on success, so it never receives a half-filled view
        // description.
        if (result == noErr) writeValue(data, info);
        return result;
    }
    case kAudioUnitProperty_PresentPreset: {
        AUPreset preset = presentPreset;
        // The caller releases the name it receives. Without this extra reference, that release
        // would take away the one held by presentPreset.
        if (preset.presetName) CFRetain(preset.presetName);
        writeValue(data, preset);
        return noErr;
    }
    case kAudioUnitProperty_OfflineRender: writeValue<UInt32>(data, offlineRender); return noErr;
    case kAudioUnitProperty_PresentationLatency: writeValue<Float64>(data, presentationLatency); return noErr;
    case kAudioUnitProperty_ShouldAllocateBuffer: writeValue<UInt32>(data, 1); return noErr;
    case kStatusProperty: {
        // Two 32-bit words, the render count and then the bypass flag, which fill the 8 bytes
        // given in the table.
        const UInt32 status[2] = {renderCount.load(), bypassed.load() ? 1u : 0u};
        std::memcpy(data, status, sizeof status);
        return noErr;
    }
    case kAudioUnitProperty_ParameterList:
    case kAudioUnitProperty_ParameterInfo:
    case kAudioUnitProperty_ParameterValueStrings:
    case kAudioUnitProperty_ParameterStringFromValue:
    case kAudioUnitProperty_ParameterValueFromString: return getParameterProperty(id, scope, element, data);
    default: return customProperty(id, data) ? OSStatus{noErr} : OSStatus{kAudioUnitErr_InvalidProperty};
    }
}

OSStatus AudioUnitBase::setProperty(unsigned id, unsigned scope, unsigned element, const void* data, unsigned size) {
    unsigned infoSize = 0;
    unsigned char writable = 0;
    // The writable flag is not consulted below. A known property without a case in the switch is
    // refused by its default branch.
    const OSStatus status = propertyInfo(id, scope, element, infoSize, writable);
    if (status != noErr) return status;
    if (!data) return paramErr;

    // Sizes are minimums: a host may pass more bytes than needed, and the extra ones are ignored.
    auto atLeast = [size](unsigned minimum) { return size >= minimum; };
    switch (id) {
    case kAudioUnitProperty_ClassInfo:
        if (!atLeast(8)) return kAudioUnitErr_InvalidPropertyValue;
        return restoreClassInfo(readValue<CFPropertyListRef>(data));
    case kAudioUnitProperty_MakeConnection:
        if (!atLeast(16)) return kAudioUnitErr_InvalidPropertyValue;
        return setConnection(scope, element, readValue<AudioUnitConnection>(data));
    case kAudioUnitProperty_SetRenderCallback:
        if (!atLeast(16)) return kAudioUnitErr_InvalidPropertyValue;
        return setRenderCallback(scope, element, readValue<AURenderCallbackStruct>(data));
    case kAudioUnitProperty_SampleRate: {
        if (!atLeast(8)) return kAudioUnitErr_InvalidPropertyValue;
        // Starts from the current format of the bus, so only the rate differs and setFormat
        // applies the same checks as for a full format.
        AudioStreamBasicDescription format = formatFor(scope, element);
        format.mSampleRate = readValue<Float64>(data);
        return setFormat(scope, format, element);
    }
    case kAudioUnitProperty_StreamFormat:
        if (!atLeast(40)) return kAudioUnitErr_InvalidPropertyValue;
        return setFormat(scope, readValue<AudioStreamBasicDescription>(data), element);
    case kAudioUnitProperty_MaximumFramesPerSlice:
        if (!atLeast(4)) return kAudioUnitErr_InvalidPropertyValue;
        return setMaxFrames(readValue<UInt32>(data));
    case kAudioUnitProperty_BypassEffect:
        if (!atLeast(4)) return kAudioUnitErr_InvalidPropertyValue;
        return setBypass(readValue<UInt32>(data) != 0);
    case kAudioUnitProperty_ContextName:
        if (!atLeast(8)) return kAudioUnitErr_InvalidPropertyValue;
        return setContextName(readValue<CFStringRef>(data));
    case kAudioUnitProperty_HostCallbacks:
        // A host may pass a shorter structure. Clearing first leaves the callbacks it did not
        // supply null: with 16 of 40 bytes given, the last 24 are zero.
        hostCallbacks = HostCallbackInfo{};
        std::memcpy(&hostCallbacks, data, std::min<size_t>(size, sizeof hostCallbacks));
        return noErr;
    case kAudioUnitProperty_InPlaceProcessing:
        if (!atLeast(4)) return kAudioUnitErr_InvalidPropertyValue;
        // Any nonzero value is stored as 1, so a later read returns 0 or 1.
        inPlace = readValue<UInt32>(data) != 0 ? 1 : 0;
        return noErr;
    case kAudioUnitProperty_PresentPreset:
        if (!atLeast(16)) return kAudioUnitErr_InvalidPropertyValue;
        return setPresentPresetProperty(readValue<AUPreset>(data));
    case kAudioUnitProperty_OfflineRender:
        if (!atLeast(4)) return kAudioUnitErr_InvalidPropertyValue;
        offlineRender = readValue<UInt32>(data) != 0 ? 1 : 0;
        return noErr;
    case kAudioUnitProperty_PresentationLatency:
        if (!atLeast(8)) return kAudioUnitErr_InvalidPropertyValue;
        presentationLatency = readValue<Float64>(data);
        return noErr;
    case kAudioUnitProperty_ShouldAllocateBuffer: return noErr;
    default: return kAudioUnitErr_PropertyNotWritable;
    }
}

OSStatus AudioUnitBase::setConnection(unsigned scope, unsigned element, const AudioUnitConnection& c) {
    const bool sidechain = isSidechainAddress(scope, element);
    (sidechain ? sidechainConnection : inputConnection) = c;
    // A bus has one source and the latest one wins. render tries the callback first, so an old
    // callback left here would hide the new connection. A null source unit only disconnects and
    // leaves the callback alone.
    if (c.sourceAudioUnit) (sidechain ? sidechainCallback : inputCallback).inputProc = nullptr;
    return noErr;
}

OSStatus AudioUnitBase::setRenderCallback(unsigned scope, unsigned element, const AURenderCallbackStruct& cb) {
    const bool sidechain = isSidechainAddress(scope, element);
    (sidechain ? sidechainCallback : inputCallback) = cb;
    // The reverse of setConnection: a real callback replaces the connection, while a null one only
    // removes the callback.
    if (cb.inputProc) (sidechain ? sidechainConnection : inputConnection).sourceAudioUnit = nullptr;
    return noErr;
}

OSStatus AudioUnitBase::setMaxFrames(UInt32 frames) {
    // Setting the current value again costs nothing: no reallocation, no reset and no
    // notification.
    if (frames == maxFrames) return noErr;
    if (frames == 0 || frames > 65536) return kAudioUnitErr_InvalidPropertyValue;
    maxFrames = frames;
    // The buffers space their channels maxFrames apart, so the old memory does not fit the new
    // limit. This also prepares the processor again and clears its state.
    if (initialized) allocateAndPrepare();
    notify(kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0);
    return noErr;
}

OSStatus AudioUnitBase::setBypass(bool bypass) {
    if (bypass != bypassed.load()) {
        // Requested before bypass turns off, so the first render that processes again sees it.
        if (!bypass && initialized) requestClear(kClearRunningState);
        bypassed.exchange(bypass);
    }
    // Sent even if the value did not change.
    notify(kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0);
    return noErr;
}

OSStatus AudioUnitBase::setContextName(CFStringRef name) {
    if (contextName) {
        CFRelease(contextName);
        contextName = nullptr;
    }
    std::string text;
    // A value that is not a string counts as no name, so contextName stays null and the class is
    // told an empty text.
    if (name && CFGetTypeID(name) == CFStringGetTypeID()) {
        contextName = CFStringCreateCopy(nullptr, name);
        char buffer[512] = {};
        // Conversion fails if the UTF-8 text and its terminator need more than 512 bytes. The
        // class then gets an empty text, though contextName keeps the full string.
        if (CFStringGetCString(name, buffer, sizeof buffer, kCFStringEncodingUTF8)) text = buffer;
    }
    contextNameChanged(text);
    return noErr;
}

}  // namespace zam
