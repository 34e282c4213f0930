// The effect's object, its component side and its state.
#include "vst3/Effect.h"

#include "client/Properties.h"
#include "vst3/ParameterIds.h"
#include "vst3/Stream.h"
#include "vst3/Text.h"
#include "wrapper/PinLibrary.h"
#include "wrapper/StateStream.h"

namespace velmora::vst3 {

using namespace vst3_abi;

// The initialisers depend on the declaration order in the class: the unit is opened from the
// bundle, and the map is built from the unit's parameters.
Effect::Effect(const std::string& componentPath)
    : bundle_(velmora::client::Bundle::open(componentPath)), unit_(bundle_), map_(unit_.parameters()) {
    velmora::wrapper::pinLibraryOf(reinterpret_cast<const void*>(bundle_.factory()));
    presets_ = velmora::wrapper::readFactoryPresets(bundle_);
    // Fills unitIds_ in the map's order, so one index serves the map, unitIds_ and values_. meter_
    // points into map_, whose list must therefore stay unchanged.
    for (const velmora::wrapper::PluginParameter& p : map_.parameters()) {
        unitIds_.push_back(p.id);
        if (p.meter) meter_ = &p;
    }
    // With 10 unit parameters in slots 0 to 9, bypass takes slot 10, program slot 11, and values_
    // holds 12 entries.
    bypassSlot_ = unitIds_.size();
    programSlot_ = bypassSlot_ + 1;
    values_ = std::make_unique<std::atomic<double>[]>(programSlot_ + 1);
    // The refresh below writes neither meter slots nor the program slot, so those start from this
    // 0.
    for (size_t i = 0; i <= programSlot_; ++i) values_[i].store(0);
    refreshValuesFromUnit();
    unit_.setRenderCallback(&Effect::pull, this);
    calls_ = velmora::client::RenderCalls(unit_.unit());
    time_.mFlags = kAudioTimeStampSampleTimeValid;
}

// The exchange takes the pointer out in one step, so a handler already released by terminate is
// not released again.
Effect::~Effect() {
    if (IComponentHandler* h = handler_.exchange(nullptr)) h->release();
}

// FUnknown and IPluginBase are answered through the IComponent base, so a host that compares
// FUnknown pointers sees one object whichever interface it asked from.
tresult Effect::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    void* found = nullptr;
    if (FUnknown::iid.is(iid) || IPluginBase::iid.is(iid) || IComponent::iid.is(iid))
        found = static_cast<IComponent*>(this);
    else if (IAudioProcessor::iid.is(iid))
        found = static_cast<IAudioProcessor*>(this);
    else if (IEditController::iid.is(iid))
        found = static_cast<IEditController*>(this);
    else if (IUnitInfo::iid.is(iid))
        found = static_cast<IUnitInfo*>(this);
    else if (IProcessContextRequirements::iid.is(iid))
        found = static_cast<IProcessContextRequirements*>(this);
    *obj = found;
    if (!found) return kNoInterface;
    addRef();
    return kResultOk;
}

uint32 Effect::addRef() { return ++refs_; }

// The decrement is atomic and its result is kept, so just one caller sees 0 and deletes. An open
// editor holds a reference too and keeps the effect alive past the host's last release.
uint32 Effect::release() {
    const uint32 left = --refs_;
    if (left == 0) delete this;
    return left;
}

tresult Effect::initialize(FUnknown*) {
    if (initialized_) return kResultFalse;
    initialized_ = true;
    return kResultOk;
}

// Deactivates first so that the unit is uninitialised before the host lets go. Clearing
// initialized_ allows another initialize.
tresult Effect::terminate() {
    if (active_) setActive(false);
    if (IComponentHandler* h = handler_.exchange(nullptr)) h->release();
    initialized_ = false;
    return kResultOk;
}

tresult Effect::getControllerClassId(TUID) { return kResultFalse; }  // the controller is this object

tresult Effect::setIoMode(IoMode) { return kNotImplemented; }

// One audio bus in each direction; other media types, such as events, have none. Index 0 is thus
// the only one getBusInfo and activateBus accept.
int32 Effect::getBusCount(MediaType type, BusDirection dir) {
    return type == kAudio && (dir == kInput || dir == kOutput) ? 1 : 0;
}

tresult Effect::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) {
    if (type != kAudio || (dir != kInput && dir != kOutput) || index != 0) return kInvalidArgument;
    bus.mediaType = kAudio;
    bus.direction = dir;
    bus.channelCount = static_cast<int32>(channels_);
    copyText(bus.name, dir == kInput ? "Input" : "Output");
    bus.busType = kMain;
    bus.flags = BusInfo::kDefaultActive;
    return kResultOk;
}

tresult Effect::getRoutingInfo(RoutingInfo&, RoutingInfo&) { return kNotImplemented; }

tresult Effect::activateBus(MediaType type, BusDirection dir, int32 index, TBool) {
    if (type != kAudio || (dir != kInput && dir != kOutput) || index != 0) return kInvalidArgument;
    return kResultOk;
}

// Asking for the current state changes nothing. Formats and the block size are set before
// initialize because an Audio Unit does not take them once initialised. If a step throws, active_
// stays false and the host may try again.
tresult Effect::setActive(TBool state) {
    if (static_cast<bool>(state) == active_) return kResultOk;
    if (!state) {
        AudioUnitUninitialize(unit_.unit());
        active_ = false;
        return kResultOk;
    }
    try {
        unit_.setStreamFormats(setup_.sampleRate, channels_);
        unit_.setMaximumFrames(static_cast<UInt32>(setup_.maxSamplesPerBlock));
        unit_.initialize();
    } catch (const std::exception&) {
        return kResultFalse;
    }
    // Each activation restarts the render timeline at sample 0.
    time_.mSampleTime = 0;
    active_ = true;
    return kResultOk;
}

// The stream carries the unit's saved state plus the host bypass flag, which restoreState reads
// back as a pair.
tresult Effect::getState(IBStream* stream) {
    if (!stream) return kInvalidArgument;
    const std::optional<velmora::wrapper::SavedState> saved = velmora::wrapper::readSavedState(unit_.unit());
    if (!saved) return kInternalError;
    const std::string bytes = velmora::wrapper::encodeStateStream({*saved, bypassed_.load()});
    return writeAll(stream, bytes) ? kResultOk : kResultFalse;
}

tresult Effect::setState(IBStream* stream) { return restoreState(stream); }

// VST3 hosts pass the component's state to the controller as well; both are this object, so the
// same data is simply restored again.
tresult Effect::setComponentState(IBStream* stream) { return restoreState(stream); }

// Reading, decoding and the unit's own restore come first, so a stream that fails any of them
// leaves the bypass flag and values_ as they were.
tresult Effect::restoreState(IBStream* stream) {
    if (!stream) return kInvalidArgument;
    const std::optional<std::string> bytes = readAll(stream, velmora::wrapper::kMaxStateStream);
    if (!bytes) return kResultFalse;
    const std::optional<velmora::wrapper::StreamState> state = velmora::wrapper::decodeStateStream(*bytes);
    if (!state) return kResultFalse;
    // The unit checks its data before it takes any of it.
    if (velmora::wrapper::restoreSavedState(unit_.unit(), state->unit) != noErr) return kResultFalse;
    // Stored before the refresh, which derives the bypass slot from this flag.
    bypassed_.store(state->hostBypass);
    velmora::client::setProperty<UInt32>(unit_.unit(), kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0,
                                         state->hostBypass ? 1 : 0);
    refreshValuesFromUnit();
    return kResultOk;
}

// Copies the unit's plain values into the controller's normalised ones. A parameter that cannot be
// read keeps its previous value.
void Effect::refreshValuesFromUnit() {
    for (size_t i = 0; i < unitIds_.size(); ++i) {
        const velmora::wrapper::PluginParameter& p = map_.parameters()[i];
        if (p.meter) continue;
        float v = 0;
        if (AudioUnitGetParameter(unit_.unit(), p.id, kAudioUnitScope_Global, 0, &v) == noErr)
            values_[i].store(velmora::wrapper::ParameterMap::toNormalized(p, v));
    }
    values_[bypassSlot_].store(bypassed_.load() ? 1.0 : 0.0);
}

}  // namespace velmora::vst3
