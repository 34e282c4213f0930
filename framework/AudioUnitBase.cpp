/*
 * Builds and tears down what one Audio Unit instance owns, decides whether the current stream
 * formats can run, and takes in host requests outside the render call. The constructor fills
 * names, presets, formats and buffer lists from the plug-in's tables; releaseOwned undoes that for
 * both the destructor and a failed construction. A successful initialize prepares the unit and
 * sets the initialized flag, which decides whether a later reset is left to the render thread or
 * done at once. MIDI events wait in a fixed queue, while scheduled parameter events go straight to
 * setParameter.
 */
#include "framework/AudioUnitBase.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace zam {

// The struct declares its buffers as a trailing array, so the size is counted from that array's
// offset: with the usual 64-bit layout, 9 buffers take 8 + 9 * 16 = 152 bytes. The buffer count in
// the result is still zero, and the memory must go back through std::free.
AudioBufferList* allocateBufferList(unsigned buffers) {
    const size_t bytes = offsetof(AudioBufferList, mBuffers) + sizeof(AudioBuffer) * buffers;
    void* memory = std::calloc(1, bytes);
    if (!memory) throw std::bad_alloc();
    return static_cast<AudioBufferList*>(memory);
}

AudioStreamBasicDescription AudioUnitBase::defaultFormat() {
    AudioStreamBasicDescription f;
    // Two channels of 32-bit native float at 44.1 kHz; the last argument makes it non-interleaved,
    // so each channel has a buffer of its own.
    FillOutASBDForLPCM(f, 44100.0, 2, 32, 32, true, false, true);
    return f;
}

AudioUnitBase::AudioUnitBase(AudioComponentInstance inst, const AudioComponentDescription& d,
                             std::vector<ParamDef> paramTable, std::vector<PresetDef> presetTable,
                             std::vector<AUChannelInfo> channels)
    : instance(inst),
      desc(d),
      params(std::move(paramTable)),
      presets(std::move(presetTable)),
      channelInfos(std::move(channels)),
      values(params.size()) {
    isInstrument = desc.componentType == kAudioUnitType_MusicDevice;
    acceptsMIDI = isInstrument || desc.componentType == kAudioUnitType_MusicEffect;

    // From here on every created object is released by the destructor, also when a later
    // step throws: the members are filled one by one and the destructor handles nulls.
    struct Cleanup {
        // C++ does not run ~AudioUnitBase for an object whose constructor throws, so this guard
        // calls releaseOwned in that case.
        AudioUnitBase* unit;
        bool armed = true;
        ~Cleanup() {
            if (armed) unit->releaseOwned();
        }
    } cleanup{this};

    // With the room reserved up front, push_back cannot throw and lose a string that was just
    // created.
    paramNames.reserve(params.size());
    unitNames.reserve(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
        storeValue(static_cast<unsigned>(i), params[i].defaultValue);
        paramNames.push_back(
            CFStringCreateWithCString(nullptr, params[i].name ? params[i].name : "", kCFStringEncodingUTF8));
        // A parameter without a unit name still gets a null entry, which keeps the index equal to
        // the parameter id.
        unitNames.push_back(params[i].unitName
                                ? CFStringCreateWithCString(nullptr, params[i].unitName, kCFStringEncodingUTF8)
                                : nullptr);
    }
    factoryPresets.reserve(presets.size());
    for (size_t i = 0; i < presets.size(); ++i) {
        factoryPresets.push_back(AUPreset{
            static_cast<SInt32>(i),
            CFStringCreateWithCString(nullptr, presets[i].name ? presets[i].name : "", kCFStringEncodingUTF8)});
    }
    presentPreset = factoryPresets.empty() ? AUPreset{-1, CFSTR("Untitled")} : factoryPresets[0];
    // The present preset shares its string with factoryPresets[0], and releaseOwned releases both,
    // so it needs a reference of its own.
    if (presentPreset.presetName) CFRetain(presentPreset.presetName);

    outputFormat = defaultFormat();
    inputFormat = outputFormat;
    inputList = allocateBufferList(kMaxBusChannels + 1);
    sidechainFormat = defaultFormat();
    sidechainList = allocateBufferList(kMaxBusChannels + 1);
    cleanup.armed = false;
}

// CFRelease must not be given null, hence the checks. Everything is emptied or nulled afterwards,
// so a second call finds nothing to release.
void AudioUnitBase::releaseOwned() {
    for (CFStringRef s : paramNames)
        if (s) CFRelease(s);
    for (CFStringRef s : unitNames)
        if (s) CFRelease(s);
    for (const AUPreset& p : factoryPresets)
        if (p.presetName) CFRelease(p.presetName);
    if (presentPreset.presetName) CFRelease(presentPreset.presetName);
    if (contextName) CFRelease(contextName);
    std::free(inputList);
    std::free(sidechainList);
    paramNames.clear();
    unitNames.clear();
    factoryPresets.clear();
    presentPreset.presetName = nullptr;
    contextName = nullptr;
    inputList = nullptr;
    sidechainList = nullptr;
}

AudioUnitBase::~AudioUnitBase() { releaseOwned(); }

OSStatus AudioUnitBase::initialize() {
    const int outCh = static_cast<int>(outputFormat.mChannelsPerFrame);
    int inCh = 0;
    if (!isInstrument) {
        // Also refuses NaN rates: NaN compares unequal to everything.
        if (!(inputFormat.mSampleRate == outputFormat.mSampleRate)) return kAudioUnitErr_FormatNotSupported;
        inCh = static_cast<int>(inputFormat.mChannelsPerFrame);
    }
    // The first matching entry wins, and an empty table refuses everything. A negative count
    // accepts any number, but -1/-1 asks for equal counts: 2 in and 2 out passes, 1 in and 2 out
    // does not. An instrument has no main input to compare, so -1/-1 takes any output count.
    for (const AUChannelInfo& info : channelInfos) {
        const bool inputOk = info.inChannels < 0 || info.inChannels == inCh;
        const bool outputOk = (info.inChannels == -1 && info.outChannels == -1)
                                  ? (inCh == outCh || isInstrument)
                                  : (info.outChannels < 0 || info.outChannels == outCh);
        if (inputOk && outputOk) {
            allocateAndPrepare();
            // Set after preparation, so a throw there does not mark the unit as initialized.
            initialized = true;
            return noErr;
        }
    }
    return kAudioUnitErr_FormatNotSupported;
}

void AudioUnitBase::requestClear(PendingClear what) {
    // Or-ing keeps a request that is still waiting: a pending 2 joined by 1 becomes 3.
    pendingClears.fetch_or(what);
    if (what & kClearRunningState) clearReadings();
}

void AudioUnitBase::resetSelector() {
    // Until Initialize there is no render to race with.
    if (initialized)
        requestClear(PendingClear(kClearRunningState | kClearMidi));
    else
        midiCount = 0;
}

void AudioUnitBase::addPropertyListener(AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc, void* userData) {
    listeners.push_back(Listener{id, proc, userData});
}

void AudioUnitBase::removePropertyListener(AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc) {
    // Removes all entries with this id and callback, whatever their user data, including
    // duplicates, which adding does not filter out.
    std::erase_if(listeners, [&](const Listener& l) { return l.propertyID == id && l.proc == proc; });
}

void AudioUnitBase::removePropertyListenerWithUserData(AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc,
                                                       void* userData) {
    std::erase_if(listeners,
                  [&](const Listener& l) { return l.propertyID == id && l.proc == proc && l.userData == userData; });
}

OSStatus AudioUnitBase::addRenderNotify(AURenderCallback proc, void* refCon) {
    return renderNotifications.add(proc, refCon);
}

OSStatus AudioUnitBase::removeRenderNotify(AURenderCallback proc, void* refCon) {
    renderNotifications.remove(proc, refCon);
    return noErr;
}

OSStatus AudioUnitBase::queueMIDI(UInt32 status, UInt32 data1, UInt32 data2, UInt32 offsetSampleFrame) {
    if (!acceptsMIDI) return kAudioUnitErr_InvalidProperty;
    if (midiCount >= kMidiQueueSize) return noErr;  // a full queue drops the event
    midiQueue[midiCount] = MIDIEvent{offsetSampleFrame, static_cast<uint8_t>(status & 0xFF),
                                     static_cast<uint8_t>(data1 & 0x7F), static_cast<uint8_t>(data2 & 0x7F)};
    ++midiCount;
    return noErr;
}

// A ramp is not interpolated: one from 0 to 1 sets 1 at once, at offset 0. The first failure ends
// the loop, and events before it stay applied.
OSStatus AudioUnitBase::scheduleParameters(const AudioUnitParameterEvent* events, UInt32 count) {
    if (count == 0) return noErr;
    if (!events) return paramErr;
    for (UInt32 i = 0; i < count; ++i) {
        const AudioUnitParameterEvent& e = events[i];
        const float value =
            e.eventType == kParameterEvent_Immediate ? e.eventValues.immediate.value : e.eventValues.ramp.endValue;
        const OSStatus result = setParameter(e.parameter, e.scope, e.element, value, 0);
        if (result != noErr) return result;
    }
    return noErr;
}

}  // namespace zam
