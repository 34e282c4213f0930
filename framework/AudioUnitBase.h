#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "framework/MIDIEvent.h"
#include "framework/ParamDef.h"
#include "framework/RenderNotifications.h"
#include "platform/AudioUnitConstants.h"
#include "platform/AudioUnitTypes.h"
#include "platform/CoreAudioTypes.h"
#include "platform/CoreFoundation.h"

namespace zam {

// The framework side of one Audio Unit instance: parameter store, properties, saved state,
// presets, stream formats and the render path. A plug-in class derives from it, hands its
// tables to the constructor and provides prepare, reset and process.
class AudioUnitBase {
  public:
    struct Listener {
        AudioUnitPropertyID propertyID;
        AudioUnitPropertyListenerProc proc;
        void* userData;
    };
    // What Reset and turning bypass off leave for the render thread to clear.
    enum PendingClear : unsigned { kClearRunningState = 1, kClearMidi = 2 };

    static constexpr unsigned kMaxBusChannels = 8;
    static constexpr unsigned kMidiQueueSize = 512;
    static constexpr AudioUnitPropertyID kStatusProperty = 64000;

    AudioUnitBase(AudioComponentInstance instance, const AudioComponentDescription& desc, std::vector<ParamDef> params,
                  std::vector<PresetDef> presets, std::vector<AUChannelInfo> channelInfos);
    virtual ~AudioUnitBase();
    AudioUnitBase(const AudioUnitBase&) = delete;
    AudioUnitBase& operator=(const AudioUnitBase&) = delete;

    // The plug-in contract.
    virtual void prepare(double sampleRate, unsigned maxFrames, unsigned channels) = 0;
    virtual void reset() = 0;
    virtual void process(const float* const* in, float* const* out, unsigned channels, unsigned frames) = 0;
    virtual void handleMIDI(const MIDIEvent&) {}
    virtual double tailTime() const { return 0.0; }
    virtual double latencySeconds() const { return 0.0; }
    virtual unsigned customPropertySize(unsigned /*propertyID*/) const { return 0; }
    virtual bool customProperty(unsigned /*propertyID*/, void* /*data*/) { return false; }
    virtual void saveExtraState(CFMutableDictionaryRef) {}
    virtual void restoreExtraState(CFDictionaryRef) {}
    virtual void factoryPresetApplied(unsigned long /*index*/) {}
    virtual bool paramText(unsigned /*id*/, float /*value*/, std::string& /*out*/) const { return false; }
    virtual bool paramFromText(unsigned /*id*/, const std::string& /*text*/, float& /*out*/) const { return false; }
    virtual void contextNameChanged(const std::string& /*name*/) {}
    // Called on the thread that asks for Reset or turns bypass off, while the running state is
    // still the render thread's to clear: readings a host polls (a meter) read as cleared at once.
    virtual void clearReadings() {}

    // Lifecycle.
    OSStatus initialize();
    void uninitialize() { initialized = false; }
    void resetSelector();
    void requestClear(PendingClear what);
    // Whether a clear of the running state is still waiting for the render thread.
    bool clearPending() const { return (pendingClears.load() & kClearRunningState) != 0; }

    // Parameters and announcements.
    OSStatus setParameter(unsigned id, unsigned scope, unsigned element, float value, unsigned bufferOffset);
    OSStatus getParameter(unsigned id, unsigned scope, float* out) const;
    void fillParamInfo(unsigned id, AudioUnitParameterInfo& info) const;
    bool enforceLock();
    void notifyParameterAsync(unsigned id);
    // Every write of a parameter's value goes through here (the meter's reading excepted), so
    // that valueEdits() moves on with each.
    void storeValue(unsigned id, float v) {
        values[id].store(v, std::memory_order_relaxed);
        edits.fetch_add(1, std::memory_order_release);
    }
    // A count that moves on after each write of a value: a render that finds it where it was
    // at its last snapshot of the values would read the same values again.
    unsigned valueEdits() const { return edits.load(std::memory_order_acquire); }
    void announceAllParameters();
    void notify(unsigned propertyID, unsigned scope, unsigned element);

    // Properties.
    OSStatus propertyInfo(unsigned id, unsigned scope, unsigned element, unsigned& size, unsigned char& writable) const;
    OSStatus getProperty(unsigned id, unsigned scope, unsigned element, void* data, unsigned* ioSize);
    OSStatus setProperty(unsigned id, unsigned scope, unsigned element, const void* data, unsigned size);
    static CFURLRef copyBundleURL();
    static void bundleAnchor();

    // Listeners and render notifications.
    void addPropertyListener(AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc, void* userData);
    void removePropertyListener(AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc);
    void removePropertyListenerWithUserData(AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc, void* userData);
    OSStatus addRenderNotify(AURenderCallback proc, void* refCon);
    OSStatus removeRenderNotify(AURenderCallback proc, void* refCon);
    OSStatus queueMIDI(UInt32 status, UInt32 data1, UInt32 data2, UInt32 offsetSampleFrame);
    OSStatus scheduleParameters(const AudioUnitParameterEvent* events, UInt32 count);

    // Saved state and presets.
    CFMutableDictionaryRef copyClassInfo() const;
    OSStatus restoreClassInfo(const void* propertyList);
    void applyPreset(unsigned long index);
    void setPresentPreset(const AUPreset& preset);

    // Stream formats and preparation.
    OSStatus setFormat(unsigned scope, const AudioStreamBasicDescription& format, unsigned element);
    void allocateAndPrepare();

    // Render path.
    OSStatus render(AudioUnitRenderActionFlags* ioActionFlags, const AudioTimeStamp* timeStamp, UInt32 outputBusNumber,
                    UInt32 frames, AudioBufferList* ioData);
    // The sidechain's input for this render, when it is enabled; inline, as most renders have none.
    void pullSidechain(const AudioTimeStamp* timeStamp, UInt32 frames) {
        sidechainCount = 0;
        if (sidechainEnabled) pullEnabledSidechain(timeStamp, frames);
    }
    void pullEnabledSidechain(const AudioTimeStamp* timeStamp, UInt32 frames);
    void renderEffectMIDI(const float* const* in, float* const* out, unsigned channels, unsigned frames);
    void renderInstrument(float* const* out, unsigned channels, unsigned frames);

    static AudioStreamBasicDescription defaultFormat();

    AudioComponentInstance instance;
    AudioComponentDescription desc;
    std::vector<ParamDef> params;
    std::vector<PresetDef> presets;
    std::vector<AUChannelInfo> channelInfos;
    std::vector<std::atomic<float>> values;
    std::vector<CFStringRef> paramNames;
    std::vector<CFStringRef> unitNames;
    std::vector<AUPreset> factoryPresets;
    AudioTimeStamp lastTimeStamp{};
    AUPreset presentPreset{};
    AudioStreamBasicDescription inputFormat{};
    AudioStreamBasicDescription outputFormat{};
    UInt32 maxFrames = 4096;
    bool isInstrument = false;
    bool acceptsMIDI = false;
    bool initialized = false;
    std::atomic<bool> bypassed{false};
    // Set by Reset and by turning bypass off on whatever thread the host calls from; the render
    // thread carries them out at the start of its next render, so only it touches what they clear.
    std::atomic<unsigned> pendingClears{0};
    std::atomic<UInt32> renderCount{0};
    std::atomic<unsigned> edits{1};  // valueEdits()
    UInt32 inPlace = 1;
    UInt32 offlineRender = 0;
    double presentationLatency = 0.0;
    HostCallbackInfo hostCallbacks{};
    AudioUnitConnection inputConnection{};
    AURenderCallbackStruct inputCallback{};
    AudioBufferList* inputList = nullptr;
    std::vector<float> inputBuffer;
    std::vector<float> outputBuffer;
    bool sidechainEnabled = false;
    bool contextNameEnabled = false;
    bool paramTextEnabled = false;
    // The editor's view-factory class the Cocoa UI property names; null: the unit has no editor.
    const char* viewFactoryClass = nullptr;
    CFStringRef contextName = nullptr;
    AudioStreamBasicDescription sidechainFormat{};
    AudioUnitConnection sidechainConnection{};
    AURenderCallbackStruct sidechainCallback{};
    AudioBufferList* sidechainList = nullptr;
    std::vector<float> sidechainBuffer;
    const float* sidechainPtrs[kMaxBusChannels] = {};
    UInt32 sidechainCount = 0;
    std::vector<Listener> listeners;
    RenderNotifications renderNotifications;
    int32_t lockSource = -1;
    int32_t lockTarget = -1;
    MIDIEvent midiQueue[kMidiQueueSize];
    UInt32 midiCount = 0;

  private:
    void releaseOwned();
    void renderAroundMIDI(const float* const* in, float* const* out, unsigned channels, unsigned frames);
    unsigned inputBusCount() const;
    unsigned sidechainElement() const { return isInstrument ? 0u : 1u; }
    bool isSidechainAddress(unsigned scope, unsigned element) const;
    OSStatus checkBus(unsigned scope, unsigned element) const;
    OSStatus checkConnection(unsigned scope, unsigned element) const;
    AudioStreamBasicDescription& formatFor(unsigned scope, unsigned element);
    const AudioStreamBasicDescription& formatFor(unsigned scope, unsigned element) const;
    OSStatus getParameterProperty(unsigned id, unsigned scope, unsigned element, void* data);
    OSStatus setMaxFrames(UInt32 frames);
    OSStatus setBypass(bool bypass);
    OSStatus setContextName(CFStringRef name);
    OSStatus setPresentPresetProperty(const AUPreset& preset);
    OSStatus setConnection(unsigned scope, unsigned element, const AudioUnitConnection& c);
    OSStatus setRenderCallback(unsigned scope, unsigned element, const AURenderCallbackStruct& cb);
    OSStatus copyCocoaUI(AudioUnitCocoaViewInfo& info) const;
    bool lockEngaged() const;
    float clampToRange(unsigned id, float v) const;
};

// Allocates a buffer list with room for the given number of buffers, zero-filled.
AudioBufferList* allocateBufferList(unsigned buffers);

}  // namespace zam
