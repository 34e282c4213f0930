/*
 * Holds the parameter values within their ranges, reports them to listeners and answers the
 * parameter properties. Writes pass through setParameter, which cleans the value, applies the lock
 * and stores it; params, values, paramNames and unitNames are all indexed by parameter ID. The
 * lock ties two parameters together: while the one at lockSource is at 0.5 or more, the one at
 * lockTarget is held at zero. Changes the unit makes on its own are announced through the main
 * queue, while property listeners are called directly.
 */
#include <cmath>
#include <cstring>
#include <new>

#include "framework/AudioUnitBase.h"
#include "platform/MainQueue.h"
#include "platform/ParameterListeners.h"

namespace zam {

namespace {

bool isFinite(float v) { return std::isfinite(v); }

// strlcpy semantics: at most size - 1 bytes and a terminating zero.
void copyName(char* dest, size_t size, const char* src) {
    // A null source gives an empty string. The size must be at least 1, or size - 1 wraps around;
    // with size 8, "Threshold" is cut to "Thresho" plus the terminator.
    size_t n = src ? std::strlen(src) : 0;
    if (n > size - 1) n = size - 1;
    if (n) std::memcpy(dest, src, n);
    dest[n] = '\0';
}

// Runs on the main queue and owns the address that notifyParameterAsync allocated, so it must free
// it after the call.
void postedParameterNotify(void* context) {
    auto* address = static_cast<AudioUnitParameter*>(context);
    AUParameterListenerNotify(nullptr, nullptr, address);
    delete address;
}

}  // namespace

// The ID is not checked here; it must already be below params.size().
float AudioUnitBase::clampToRange(unsigned id, float v) const {
    v = std::max(v, params[id].minValue);
    return std::min(v, params[id].maxValue);
}

// A negative index converts to a very large unsigned number, so the size test also covers a unit
// that has no lock.
bool AudioUnitBase::lockEngaged() const {
    const auto source = static_cast<uint32_t>(lockSource);
    return source < values.size() && values[source].load() >= 0.5f;
}

OSStatus AudioUnitBase::setParameter(unsigned id, unsigned scope, unsigned /*element*/, float value,
                                     unsigned /*bufferOffset*/) {
    if (scope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
    if (id >= params.size()) return kAudioUnitErr_InvalidParameter;
    // A write to a meter reports success, so a host that sends back every value sees no error.
    if (params[id].meter) return noErr;
    // NaN and infinities are replaced before clamping, since comparisons with NaN are false and
    // would not bring it into range.
    float v = isFinite(value) ? value : params[id].defaultValue;
    // Clamping comes after the forced zero, so the stored value stays inside the declared range
    // even here.
    if (id == static_cast<uint32_t>(lockTarget) && lockEngaged()) v = 0.0f;
    v = clampToRange(id, v);
    storeValue(id, v);

    const auto target = static_cast<uint32_t>(lockTarget);
    // Turning the lock on also clears a target that is already set. The host did not write that
    // second parameter, so it has to be told about it.
    if (id == static_cast<uint32_t>(lockSource) && target < values.size() && v >= 0.5f &&
        values[target].load() != 0.0f) {
        storeValue(target, 0.0f);
        notifyParameterAsync(target);
    }
    return noErr;
}

OSStatus AudioUnitBase::getParameter(unsigned id, unsigned scope, float* out) const {
    if (scope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
    if (id >= params.size()) return kAudioUnitErr_InvalidParameter;
    if (!out) return paramErr;
    *out = values[id].load();
    return noErr;
}

// Applies the lock to values that are already stored, and returns true only if the target had to
// be changed, which tells the caller whether there is something to announce.
bool AudioUnitBase::enforceLock() {
    const auto source = static_cast<uint32_t>(lockSource);
    const auto target = static_cast<uint32_t>(lockTarget);
    if (source >= values.size() || target >= values.size()) return false;
    if (!(values[source].load() >= 0.5f)) return false;
    if (values[target].load() == 0.0f) return false;  // also -0.0
    storeValue(target, 0.0f);
    return true;
}

void AudioUnitBase::notifyParameterAsync(unsigned id) {
    // The address must outlive this call, so it lives on the heap until postedParameterNotify
    // deletes it. If the allocation fails the notification is dropped, but the stored value
    // stands.
    auto* address = new (std::nothrow) AudioUnitParameter{instance, id, kAudioUnitScope_Global, 0};
    if (address) dispatch_async_f(dispatch_get_main_queue(), address, postedParameterNotify);
}

void AudioUnitBase::announceAllParameters() {
    // The wildcard ID stands for every parameter, which saves one notification per ID. The call is
    // synchronous, so a local address is enough.
    const AudioUnitParameter all{instance, kAUParameterListener_AnyParameter, kAudioUnitScope_Global, 0};
    AUParameterListenerNotify(nullptr, nullptr, &all);
}

void AudioUnitBase::notify(unsigned propertyID, unsigned scope, unsigned element) {
    if (listeners.empty()) return;
    // A copy, so that callbacks may add or remove listeners without disturbing this walk.
    const std::vector<Listener> snapshot = listeners;
    for (const Listener& l : snapshot)
        if (l.propertyID == propertyID && l.proc) l.proc(l.userData, instance, propertyID, scope, element);
}

// Indexes the tables directly, so the ID must be valid; propertyInfo checks it on the property
// path.
void AudioUnitBase::fillParamInfo(unsigned id, AudioUnitParameterInfo& info) const {
    std::memset(&info, 0, sizeof info);
    const ParamDef& p = params[id];
    copyName(info.name, sizeof info.name, p.name);
    // These strings are lent, not given: no extra reference is taken and the flag that asks the
    // host to release the name is not set.
    info.cfNameString = paramNames[id];
    info.unitName = unitNames[id];
    info.unit = p.unit;
    info.minValue = p.minValue;
    info.maxValue = p.maxValue;
    info.defaultValue = p.defaultValue;
    info.flags = p.meter ? (kAudioUnitParameterFlag_IsReadable | kAudioUnitParameterFlag_HasCFNameString |
                            kAudioUnitParameterFlag_MeterReadOnly)
                         : (kAudioUnitParameterFlag_IsReadable | kAudioUnitParameterFlag_IsWritable |
                            kAudioUnitParameterFlag_HasCFNameString);
    // The lock source is marked as a meta parameter because writing it can change another
    // parameter.
    if (id == static_cast<uint32_t>(lockSource)) info.flags |= kAudioUnitParameterFlag_IsGlobalMeta;
    if (paramTextEnabled) {
        std::string text;
        // The default value serves as a probe: if paramText can turn it into text, the host is
        // told that values have strings.
        if (paramText(id, p.defaultValue, text)) info.flags |= kAudioUnitParameterFlag_ValuesHaveStrings;
    }
}

// Get of the parameter properties; propertyInfo has checked scope, element and size.
OSStatus AudioUnitBase::getParameterProperty(unsigned id, unsigned scope, unsigned element, void* data) {
    switch (id) {
    case kAudioUnitProperty_ParameterList: {
        // For other scopes propertyInfo reports a size of 0, so nothing may be written.
        if (scope != kAudioUnitScope_Global) return noErr;
        auto* out = static_cast<AudioUnitParameterID*>(data);
        // Must skip the same entries as the size count in propertyInfo, or the IDs would overrun
        // the host's buffer. With three parameters and the second hidden, it writes 0 and 2, which
        // is 8 bytes.
        for (size_t i = 0; i < params.size(); ++i)
            if (!params[i].hidden) *out++ = static_cast<AudioUnitParameterID>(i);
        return noErr;
    }
    case kAudioUnitProperty_ParameterInfo:
        fillParamInfo(element, *static_cast<AudioUnitParameterInfo*>(data));
        return noErr;
    case kAudioUnitProperty_ParameterValueStrings: {
        const auto& names = params[element].valueNames;
        CFMutableArrayRef array =
            CFArrayCreateMutable(nullptr, static_cast<CFIndex>(names.size()), &kCFTypeArrayCallBacks);
        if (!array) return memFullErr;
        for (const char* name : names) {
            CFStringRef s = CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8);
            if (s) {
                CFArrayAppendValue(array, s);
                // The array holds its own reference to the string, so the local one is dropped.
                // The array itself goes to the caller, who has to release it.
                CFRelease(s);
            }
        }
        *static_cast<CFArrayRef*>(data) = array;
        return noErr;
    }
    case kAudioUnitProperty_ParameterStringFromValue: {
        auto* request = static_cast<AudioUnitParameterStringFromValue*>(data);
        if (request->inParamID >= params.size()) return kAudioUnitErr_InvalidParameter;
        // A null inValue asks for the text of the current value.
        const float v = request->inValue ? *request->inValue : values[request->inParamID].load();
        std::string text;
        if (!paramText(request->inParamID, v, text)) return kAudioUnitErr_InvalidPropertyValue;
        // The caller receives the only reference to this string and must release it.
        request->outString = CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8);
        return noErr;
    }
    case kAudioUnitProperty_ParameterValueFromString: {
        auto* request = static_cast<AudioUnitParameterValueFromString*>(data);
        if (request->inParamID >= params.size() || !request->inString) return kAudioUnitErr_InvalidParameter;
        char buffer[128] = {};
        CFStringGetCString(request->inString, buffer, sizeof buffer, kCFStringEncodingUTF8);
        buffer[sizeof buffer - 1] = '\0';
        float v = 0.0f;
        if (!paramFromText(request->inParamID, std::string(buffer), v)) return kAudioUnitErr_InvalidPropertyValue;
        // Text may name a value outside the range: with a maximum of 10, a parsed 25 is returned
        // as 10. Nothing is stored; the host sets the parameter separately.
        request->outValue = clampToRange(request->inParamID, v);
        return noErr;
    }
    default: return kAudioUnitErr_InvalidProperty;
    }
}

}  // namespace zam
