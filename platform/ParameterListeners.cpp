/*
 * Keeps a process-wide table of listeners and their registrations, and calls their procedures when
 * a parameter or property event is announced. A notification first copies the matching
 * registrations under the registry's lock, then releases it and calls each procedure under that
 * listener's own lock, so procedures may call back into the service. Shared pointers keep a
 * listener's memory alive for deliveries that outlast its disposal, and its disposed flag stops
 * the call itself.
 */
#include "platform/ParameterListeners.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <time.h>
#include <vector>

#include "platform/AudioUnitHost.h"

// The public create functions set one of the two procedures and leave the other null; deliver()
// uses that to choose the call.
struct ZamAUListener {
    AUParameterListenerProc parameterProc;
    AUEventListenerProc eventProc;
    void* userData;
    // Held while the procedure runs, so that disposal waits for a call in progress on
    // another thread; recursive because a procedure may dispose its own listener.
    std::recursive_mutex callMutex;
    // Read and written only with callMutex held.
    bool disposed = false;
};

namespace {

using ListenerPtr = std::shared_ptr<ZamAUListener>;

// The object is an opaque tag: it is compared by address and handed back, never dereferenced here.
struct Registration {
    ListenerPtr listener;
    void* object;
    AudioUnitEvent event;
};

// A registration copied out of the registry so that it can be used without the registry's lock.
// The sender fills in the value before delivery where there is one.
struct Delivery {
    ListenerPtr listener;
    void* object;
    AudioUnitEvent event;
    AudioUnitParameterValue value;
};

// Also decides which member of the event's argument is in use: mParameter for these three types,
// mProperty for the rest.
bool isParameterEvent(AudioUnitEventType type) {
    return type == kAudioUnitEvent_ParameterValueChange || type == kAudioUnitEvent_BeginParameterChangeGesture ||
           type == kAudioUnitEvent_EndParameterChangeGesture;
}

bool sameParameter(const AudioUnitParameter& a, const AudioUnitParameter& b) {
    return a.mAudioUnit == b.mAudioUnit && a.mParameterID == b.mParameterID && a.mScope == b.mScope &&
           a.mElement == b.mElement;
}

bool sameEvent(const AudioUnitEvent& a, const AudioUnitEvent& b) {
    if (a.mEventType != b.mEventType) return false;
    if (isParameterEvent(a.mEventType)) return sameParameter(a.mArgument.mParameter, b.mArgument.mParameter);
    const AudioUnitProperty& p = a.mArgument.mProperty;
    const AudioUnitProperty& q = b.mArgument.mProperty;
    return p.mAudioUnit == q.mAudioUnit && p.mPropertyID == q.mPropertyID && p.mScope == q.mScope &&
           p.mElement == q.mElement;
}

// Expresses a plain parameter as an event, so that parameter and event listeners share one table
// and one matching rule.
AudioUnitEvent valueChange(const AudioUnitParameter& parameter) {
    AudioUnitEvent event{};
    event.mEventType = kAudioUnitEvent_ParameterValueChange;
    event.mArgument.mParameter = parameter;
    return event;
}

UInt64 hostTime() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Nanoseconds on the monotonic clock: 2 s and 5 ns give 2000000005. Widening before the
    // multiplication keeps the arithmetic in 64 bits.
    return static_cast<UInt64>(ts.tv_sec) * 1000000000u + static_cast<UInt64>(ts.tv_nsec);
}

// Lock order matters here: mutex_ must never be held while waiting for a callMutex. A running
// procedure holds its callMutex and may enter the registry, so the opposite order could deadlock.
class Registry {
  public:
    OSStatus create(AUParameterListenerProc parameterProc, AUEventListenerProc eventProc, void* userData,
                    AUParameterListenerRef* out) {
        if (!out || (!parameterProc && !eventProc)) return paramErr;
        auto listener = std::make_shared<ZamAUListener>();
        listener->parameterProc = parameterProc;
        listener->eventProc = eventProc;
        listener->userData = userData;
        std::lock_guard lock(mutex_);
        listeners_.push_back(listener);
        *out = listener.get();
        return noErr;
    }

    OSStatus dispose(AUParameterListenerRef ref) {
        // This copy keeps the listener alive once the table has dropped it. It is declared before
        // the guard on callMutex, so the mutex is unlocked before it can be destroyed.
        ListenerPtr listener;
        {
            std::lock_guard lock(mutex_);
            const auto it = std::find_if(listeners_.begin(), listeners_.end(),
                                         [&](const ListenerPtr& l) { return l.get() == ref; });
            if (it == listeners_.end()) return paramErr;
            listener = *it;
            listeners_.erase(it);
            // With the registrations gone, notifications that gather their audience from now on no
            // longer find this listener.
            std::erase_if(registrations_, [&](const Registration& r) { return r.listener == listener; });
        }
        // Waits for a procedure running on another thread. When a procedure disposes its own
        // listener, the thread already owns the recursive mutex and passes straight through.
        std::lock_guard call(listener->callMutex);
        // Turns away deliveries that were gathered before the erase but have not yet taken
        // callMutex.
        listener->disposed = true;
        return noErr;
    }

    OSStatus add(AUParameterListenerRef ref, void* object, const AudioUnitEvent& event) {
        std::lock_guard lock(mutex_);
        const ListenerPtr listener = find(ref);
        // A parameter listener's procedure receives only a parameter and a value, so it may
        // register for value changes and nothing else.
        if (!listener || (!listener->eventProc && event.mEventType != kAudioUnitEvent_ParameterValueChange))
            return paramErr;
        // A repeated registration succeeds without a second entry, which would otherwise make the
        // procedure run twice per event.
        for (const Registration& r : registrations_)
            if (r.listener == listener && r.object == object && sameEvent(r.event, event)) return noErr;
        registrations_.push_back({listener, object, event});
        return noErr;
    }

    OSStatus remove(AUParameterListenerRef ref, void* object, const AudioUnitEvent& event) {
        std::lock_guard lock(mutex_);
        const ListenerPtr listener = find(ref);
        if (!listener) return paramErr;
        // Removing something that was not registered still succeeds; only an unknown listener is
        // an error.
        std::erase_if(registrations_, [&](const Registration& r) {
            return r.listener == listener && r.object == object && sameEvent(r.event, event);
        });
        return noErr;
    }

    // The registrations that hear of the event, leaving out the sender's own.
    std::vector<Delivery> audience(const AudioUnitEvent& event, AUParameterListenerRef sender, void* senderObject) {
        // The wildcard is recognised in the announced event, for value changes only. It then
        // matches on the unit alone and ignores scope and element.
        const bool anyParameter = event.mEventType == kAudioUnitEvent_ParameterValueChange &&
                                  event.mArgument.mParameter.mParameterID == kAUParameterListener_AnyParameter;
        std::vector<Delivery> out;
        std::lock_guard lock(mutex_);
        for (const Registration& r : registrations_) {
            // Both halves must match, so the sending listener still hears through registrations
            // made with another object. A null sender excludes nobody.
            if (r.listener.get() == sender && r.object == senderObject) continue;
            const bool match =
                anyParameter ? r.event.mEventType == kAudioUnitEvent_ParameterValueChange &&
                                   r.event.mArgument.mParameter.mAudioUnit == event.mArgument.mParameter.mAudioUnit
                             : sameEvent(r.event, event);
            // Carries the registration's own event rather than the announced one, so that after a
            // wildcard each listener is told of its own parameter and not of the wildcard id.
            if (match) out.push_back({r.listener, r.object, r.event, 0.0f});
        }
        return out;
    }

  private:
    // The caller must hold mutex_. The handle is only compared, not dereferenced, so one that is
    // no longer in the table yields null.
    ListenerPtr find(AUParameterListenerRef ref) const {
        for (const ListenerPtr& l : listeners_)
            if (l.get() == ref) return l;
        return nullptr;
    }

    std::mutex mutex_;
    std::vector<ListenerPtr> listeners_;
    std::vector<Registration> registrations_;
};

// Never destroyed: listeners may be disposed during static destruction of their owners.
Registry& registry() {
    static Registry* instance = new Registry;
    return *instance;
}

// Must be called without the registry's lock. The delivery's shared pointer keeps the mutex valid
// even if the procedure disposes its own listener.
void deliver(const Delivery& d) {
    std::lock_guard call(d.listener->callMutex);
    // Disposal may have happened between gathering the audience and reaching this entry, for
    // instance in an earlier listener's procedure.
    if (d.listener->disposed) return;
    if (d.listener->eventProc)
        d.listener->eventProc(d.listener->userData, d.object, &d.event, hostTime(), d.value);
    else
        d.listener->parameterProc(d.listener->userData, d.object, &d.event.mArgument.mParameter, d.value);
}

// Each listener hears the current value of the parameter it registered for; one whose value
// cannot be read is skipped.
OSStatus announceCurrentValues(AUParameterListenerRef sender, void* senderObject, const AudioUnitEvent& event) {
    for (Delivery& d : registry().audience(event, sender, senderObject)) {
        const AudioUnitParameter& p = d.event.mArgument.mParameter;
        // Read just before each delivery, so a change made by an earlier listener's procedure is
        // seen by the later ones.
        if (AudioUnitGetParameter(p.mAudioUnit, p.mParameterID, p.mScope, p.mElement, &d.value) != noErr) continue;
        deliver(d);
    }
    // Skipped listeners are not reported; the announcement succeeds even if no value could be
    // read.
    return noErr;
}

}  // namespace

OSStatus AUListenerCreate(AUParameterListenerProc inProc, void* inUserData, void*, void*, Float32,
                          AUParameterListenerRef* outListener) {
    return registry().create(inProc, nullptr, inUserData, outListener);
}

OSStatus AUEventListenerCreate(AUEventListenerProc inProc, void* inUserData, void*, void*, Float32, Float32,
                               AUEventListenerRef* outListener) {
    return registry().create(nullptr, inProc, inUserData, outListener);
}

// Serves event listeners as well, since both reference types name the same struct.
OSStatus AUListenerDispose(AUParameterListenerRef inListener) { return registry().dispose(inListener); }

OSStatus AUListenerAddParameter(AUParameterListenerRef inListener, void* inObject,
                                const AudioUnitParameter* inParameter) {
    if (!inParameter) return paramErr;
    // Goes through the same conversion as removal and sending, so the stored event compares equal
    // to theirs.
    return registry().add(inListener, inObject, valueChange(*inParameter));
}

OSStatus AUListenerRemoveParameter(AUParameterListenerRef inListener, void* inObject,
                                   const AudioUnitParameter* inParameter) {
    if (!inParameter) return paramErr;
    return registry().remove(inListener, inObject, valueChange(*inParameter));
}

OSStatus AUEventListenerAddEventType(AUEventListenerRef inListener, void* inObject, const AudioUnitEvent* inEvent) {
    // Types beyond the last known one are refused here, because sameEvent() would otherwise
    // compare them as properties.
    if (!inEvent || inEvent->mEventType > kAudioUnitEvent_PropertyChange) return paramErr;
    return registry().add(inListener, inObject, *inEvent);
}

OSStatus AUEventListenerRemoveEventType(AUEventListenerRef inListener, void* inObject, const AudioUnitEvent* inEvent) {
    if (!inEvent) return paramErr;
    return registry().remove(inListener, inObject, *inEvent);
}

OSStatus AUParameterSet(AUParameterListenerRef inSendingListener, void* inSendingObject,
                        const AudioUnitParameter* inParameter, AudioUnitParameterValue inValue,
                        UInt32 inBufferOffsetInFrames) {
    if (!inParameter) return paramErr;
    const OSStatus status =
        AudioUnitSetParameter(inParameter->mAudioUnit, inParameter->mParameterID, inParameter->mScope,
                              inParameter->mElement, inValue, inBufferOffsetInFrames);
    // A refused change is announced to nobody, and the unit's status goes back to the caller.
    if (status != noErr) return status;
    for (Delivery& d : registry().audience(valueChange(*inParameter), inSendingListener, inSendingObject)) {
        // Listeners get the value passed in, without reading it back from the unit.
        d.value = inValue;
        deliver(d);
    }
    return noErr;
}

OSStatus AUParameterListenerNotify(AUParameterListenerRef inSendingListener, void* inSendingObject,
                                   const AudioUnitParameter* inParameter) {
    if (!inParameter) return paramErr;
    return announceCurrentValues(inSendingListener, inSendingObject, valueChange(*inParameter));
}

OSStatus AUEventListenerNotify(AUEventListenerRef inSendingListener, void* inSendingObject,
                               const AudioUnitEvent* inEvent) {
    if (!inEvent || inEvent->mEventType > kAudioUnitEvent_PropertyChange) return paramErr;
    // Value changes need the current value read for each listener; the other events go out as they
    // were gathered.
    if (inEvent->mEventType == kAudioUnitEvent_ParameterValueChange)
        return announceCurrentValues(inSendingListener, inSendingObject, *inEvent);
    for (const Delivery& d : registry().audience(*inEvent, inSendingListener, inSendingObject)) deliver(d);
    return noErr;
}
