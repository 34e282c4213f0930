/*
 * Puts a substitute handle in front of a real unit. Callers ask lookup for a function by selector
 * and call it with the handle; the function finds the proxy through the record and passes the call
 * to the inner unit. Two getters may answer by themselves, from the atomics that meterFromPlugin
 * fills. The record has to be complete before the inner unit is opened, because its address is
 * what that unit gets as its instance.
 */
#include "lv2/ui/UnitProxy.h"

#include <cstring>
#include <stdexcept>

namespace velmora::lv2 {

namespace {

// The framework's private status property: render count, then the bypass flag.
constexpr AudioUnitPropertyID kStatusProperty = 64000;

// The constructor and destructor open and close the inner unit, so the record's own entries have
// nothing to do but report success.
OSStatus noOpen(void*, AudioComponentInstance) { return noErr; }
OSStatus noClose(void*) { return noErr; }

}  // namespace

// On success inner_ is set and the unit is open; on failure the constructor throws and leaves
// nothing open.
UnitProxy::UnitProxy(const velmora::client::Bundle& bundle) {
    record_.iface = {&noOpen, &noClose, &UnitProxy::lookup, nullptr};
    record_.owner = this;
    AudioComponentPlugInInterface* inner = bundle.factory()(&bundle.description());
    if (!inner) throw std::runtime_error("the factory returned no interface");
    const OSStatus opened = inner->Open(inner, reinterpret_cast<AudioComponentInstance>(&record_));
    if (opened != noErr) {
        // The destructor will not run after the throw below, so the interface is closed here.
        inner->Close(inner);
        throw std::runtime_error("Open failed: " + std::to_string(opened));
    }
    // Set only once Open has succeeded. A call that comes through the handle during Open finds
    // null and gets paramErr from forward.
    inner_ = inner;
}

UnitProxy::~UnitProxy() {
    if (inner_) inner_->Close(inner_);
}

// The order matters to a reader: the id and value are in place before the flag says so, and the
// count goes up last, so whoever sees a new count can already read the new value.
void UnitProxy::meterFromPlugin(AudioUnitParameterID id, float value) {
    meterId_ = id;
    meter_ = value;
    hasMeter_ = true;
    renders_.fetch_add(1);
}

// Looks the selector up on the inner unit and calls the result with the inner interface in place
// of the handle. Proc gives the signature to cast to, so it must belong to the selector and the
// arguments must follow its order.
template <class Proc, class... Args>
OSStatus UnitProxy::forward(void* self, SInt16 selector, Args... args) {
    AudioComponentPlugInInterface* inner = of(self).inner_;
    if (!inner) return paramErr;
    const AudioComponentMethod method = inner->Lookup(selector);
    // lookup hands out a function without asking the inner unit, so a selector that unit lacks
    // shows up only here, at the call.
    if (!method) return badComponentSelector;
    return reinterpret_cast<Proc>(method)(inner, args...);
}

OSStatus UnitProxy::getProperty(void* self, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                void* data, UInt32* size) {
    UnitProxy& p = of(self);
    // The answer is two 32-bit words, hence the 8 bytes. A smaller buffer, a null pointer or
    // another scope goes on to the inner unit.
    if (id == kStatusProperty && scope == kAudioUnitScope_Global && data && size && *size >= 8) {
        // After three meter values this reads 3 and 0; the second word is fixed at 0.
        const UInt32 status[2] = {p.renders_.load(), 0};
        // A byte copy makes no demand on the alignment of the caller's buffer.
        std::memcpy(data, status, sizeof status);
        *size = sizeof status;
        return noErr;
    }
    return forward<AudioUnitGetPropertyProc>(self, kAudioUnitGetPropertySelect, id, scope, element, data, size);
}

OSStatus UnitProxy::getParameter(void* self, AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                                 AudioUnitParameterValue* out) {
    UnitProxy& p = of(self);
    // Until the first meter value arrives, the inner unit answers for this parameter too.
    if (p.hasMeter_ && id == p.meterId_ && scope == kAudioUnitScope_Global && out) {
        *out = p.meter_;
        return noErr;
    }
    return forward<AudioUnitGetParameterProc>(self, kAudioUnitGetParameterSelect, id, scope, element, out);
}

// A method receives the handle but not its selector, so each forwarding lambda names its selector
// a second time; the two must agree.
AudioComponentMethod UnitProxy::lookup(SInt16 selector) {
    // Erases the signature, so the caller must cast back to the one that belongs to the selector.
    // The + before each lambda turns it into a plain function pointer, which this cast needs.
    auto method = [](auto f) { return reinterpret_cast<AudioComponentMethod>(f); };
    switch (selector) {
    case kAudioUnitInitializeSelect:
        return method(+[](void* s) { return forward<AudioUnitInitializeProc>(s, kAudioUnitInitializeSelect); });
    case kAudioUnitUninitializeSelect:
        return method(+[](void* s) { return forward<AudioUnitUninitializeProc>(s, kAudioUnitUninitializeSelect); });
    case kAudioUnitGetPropertyInfoSelect:
        return method(+[](void* s, AudioUnitPropertyID id, AudioUnitScope sc, AudioUnitElement el, UInt32* size,
                          Boolean* writable) {
            return forward<AudioUnitGetPropertyInfoProc>(s, kAudioUnitGetPropertyInfoSelect, id, sc, el, size,
                                                         writable);
        });
    // This getter and the parameter getter below are the two entries that can answer without the
    // inner unit.
    case kAudioUnitGetPropertySelect: return method(&UnitProxy::getProperty);
    case kAudioUnitSetPropertySelect:
        return method(+[](void* s, AudioUnitPropertyID id, AudioUnitScope sc, AudioUnitElement el, const void* data,
                          UInt32 size) {
            return forward<AudioUnitSetPropertyProc>(s, kAudioUnitSetPropertySelect, id, sc, el, data, size);
        });
    case kAudioUnitGetParameterSelect: return method(&UnitProxy::getParameter);
    case kAudioUnitSetParameterSelect:
        return method(+[](void* s, AudioUnitParameterID id, AudioUnitScope sc, AudioUnitElement el,
                          AudioUnitParameterValue v, UInt32 offset) {
            return forward<AudioUnitSetParameterProc>(s, kAudioUnitSetParameterSelect, id, sc, el, v, offset);
        });
    case kAudioUnitResetSelect:
        return method(+[](void* s, AudioUnitScope sc, AudioUnitElement el) {
            return forward<AudioUnitResetProc>(s, kAudioUnitResetSelect, sc, el);
        });
    // Listeners are registered on the inner unit itself, so the proxy keeps no list and has none
    // to clear when it goes.
    case kAudioUnitAddPropertyListenerSelect:
        return method(+[](void* s, AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc, void* data) {
            return forward<AudioUnitAddPropertyListenerProc>(s, kAudioUnitAddPropertyListenerSelect, id, proc, data);
        });
    case kAudioUnitRemovePropertyListenerSelect:
        return method(+[](void* s, AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc) {
            return forward<AudioUnitRemovePropertyListenerProc>(s, kAudioUnitRemovePropertyListenerSelect, id, proc);
        });
    // This form also matches on the user data, so one of several registrations of the same
    // procedure can be removed alone.
    case kAudioUnitRemovePropertyListenerWithUserDataSelect:
        return method(+[](void* s, AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc, void* data) {
            return forward<AudioUnitRemovePropertyListenerWithUserDataProc>(
                s, kAudioUnitRemovePropertyListenerWithUserDataSelect, id, proc, data);
        });
    // The event array is passed on as it is, without a copy, and need only last for the call.
    case kAudioUnitScheduleParametersSelect:
        return method(+[](void* s, const AudioUnitParameterEvent* events, UInt32 count) {
            return forward<AudioUnitScheduleParametersProc>(s, kAudioUnitScheduleParametersSelect, events, count);
        });
    default: return nullptr;  // the UI's unit never renders
    }
}

}  // namespace velmora::lv2
