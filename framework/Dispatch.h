/*
 * Connects the host's C-style plug-in interface to an AudioUnitBase object. The host gets a record
 * from factory, calls Open to construct the plug-in class T inside it, asks Lookup for the
 * function behind a selector, and finally calls Close. The selector functions share guarded, which
 * finds the unit in the record and turns exceptions into result codes.
 */
#pragma once

#include <new>

#include "framework/AudioUnitBase.h"

namespace zam {

// What the factory hands to the host: the plug-in interface first, so the host can use the
// record as that structure, then the instance and the description it was made for.
struct PlugInRecord {
    AudioComponentPlugInInterface iface;
    // Null until Open succeeds; guarded relies on that to recognise a record without a unit.
    AudioUnitBase* unit;
    // Held by value, because the unit is constructed later, in Open, when the factory's argument
    // may no longer exist.
    AudioComponentDescription desc;
};

// The selector functions of one plug-in class. Each takes the interface record first, checks
// what it cheaply can, forwards to AudioUnitBase and returns a result code; nothing throws
// across this boundary.
template <class T>
struct Dispatch {
    static AudioComponentPlugInInterface* factory(const AudioComponentDescription* desc) {
        if (!desc) return nullptr;
        // The nothrow form reports a failed allocation as null instead of throwing into the host.
        // The interface is the first member, so its address is also the record's, and the
        // functions below can cast self back.
        auto* record = new (std::nothrow) PlugInRecord{{&Open, &Close, &Lookup, nullptr}, nullptr, *desc};
        return record ? &record->iface : nullptr;
    }

    static OSStatus Open(void* self, AudioComponentInstance instance) {
        if (!self) return paramErr;
        auto* record = static_cast<PlugInRecord*>(self);
        try {
            // If the constructor throws, the assignment never happens and unit stays null. Any
            // exception is reported as memFullErr, and the host can still call Close to free the
            // record.
            record->unit = new T(instance, record->desc);
            return noErr;
        } catch (...) {
            return memFullErr;
        }
    }

    // Does not go through guarded, as that would refuse a record whose Open failed and leave it
    // allocated. Deleting a null unit does nothing. The host's interface pointer is invalid after
    // this call.
    static OSStatus Close(void* self) {
        if (!self) return paramErr;
        auto* record = static_cast<PlugInRecord*>(self);
        delete record->unit;
        delete record;
        return noErr;
    }

    // The selector fixes the signature the host will call with, so a function listed here must
    // keep exactly the parameters of its selector. Null tells the host that the selector is not
    // implemented.
    static AudioComponentMethod Lookup(SInt16 selector) {
        switch (selector) {
        case kAudioUnitInitializeSelect: return method(&Initialize);
        case kAudioUnitUninitializeSelect: return method(&Uninitialize);
        case kAudioUnitGetPropertyInfoSelect: return method(&GetPropertyInfo);
        case kAudioUnitGetPropertySelect: return method(&GetProperty);
        case kAudioUnitSetPropertySelect: return method(&SetProperty);
        case kAudioUnitGetParameterSelect: return method(&GetParameter);
        case kAudioUnitSetParameterSelect: return method(&SetParameter);
        case kAudioUnitResetSelect: return method(&Reset);
        case kAudioUnitAddPropertyListenerSelect: return method(&AddPropertyListener);
        case kAudioUnitRemovePropertyListenerSelect: return method(&RemovePropertyListener);
        case kAudioUnitRenderSelect: return method(&Render);
        case kAudioUnitAddRenderNotifySelect: return method(&AddRenderNotify);
        case kAudioUnitRemoveRenderNotifySelect: return method(&RemoveRenderNotify);
        case kAudioUnitScheduleParametersSelect: return method(&ScheduleParameters);
        case kAudioUnitRemovePropertyListenerWithUserDataSelect: return method(&RemovePropertyListenerWithUserData);
        case kMusicDeviceMIDIEventSelect: return method(&MIDIEvent);
        case kMusicDeviceSysExSelect: return method(&SysEx);
        default: return nullptr;
        }
    }

    static OSStatus Initialize(void* self) {
        return guarded(self, [](AudioUnitBase& u) -> OSStatus { return u.initialize(); });
    }
    static OSStatus Uninitialize(void* self) {
        return guarded(self, [](AudioUnitBase& u) -> OSStatus {
            // Clears just the initialized flag; buffers and settings stay. A reset after this acts
            // directly instead of waiting for a render.
            u.uninitialize();
            return noErr;
        });
    }
    static OSStatus GetPropertyInfo(void* self, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                    UInt32* outDataSize, Boolean* outWritable) {
        return guarded(self, [&](AudioUnitBase& u) -> OSStatus {
            // The results go into locals first, so the host's variables are left untouched on
            // failure. Either output pointer may be null when the host wants just the other value.
            unsigned size = 0;
            unsigned char writable = 0;
            const OSStatus result = u.propertyInfo(id, scope, element, size, writable);
            if (result != noErr) return result;
            if (outDataSize) *outDataSize = size;
            if (outWritable) *outWritable = writable;
            return noErr;
        });
    }
    static OSStatus GetProperty(void* self, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                void* outData, UInt32* ioDataSize) {
        return guarded(
            self, [&](AudioUnitBase& u) -> OSStatus { return u.getProperty(id, scope, element, outData, ioDataSize); });
    }
    static OSStatus SetProperty(void* self, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                const void* inData, UInt32 inDataSize) {
        return guarded(
            self, [&](AudioUnitBase& u) -> OSStatus { return u.setProperty(id, scope, element, inData, inDataSize); });
    }
    // The element is dropped here: getParameter looks at the id and scope alone, whereas
    // SetParameter passes the element on.
    static OSStatus GetParameter(void* self, AudioUnitParameterID id, AudioUnitScope scope,
                                 AudioUnitElement /*element*/, AudioUnitParameterValue* outValue) {
        return guarded(self, [&](AudioUnitBase& u) -> OSStatus { return u.getParameter(id, scope, outValue); });
    }
    static OSStatus SetParameter(void* self, AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                                 AudioUnitParameterValue value, UInt32 bufferOffset) {
        return guarded(self, [&](AudioUnitBase& u) -> OSStatus {
            return u.setParameter(id, scope, element, value, bufferOffset);
        });
    }
    static OSStatus ScheduleParameters(void* self, const AudioUnitParameterEvent* events, UInt32 count) {
        return guarded(self, [&](AudioUnitBase& u) -> OSStatus { return u.scheduleParameters(events, count); });
    }
    static OSStatus Render(void* self, AudioUnitRenderActionFlags* ioActionFlags, const AudioTimeStamp* timeStamp,
                           UInt32 outputBusNumber, UInt32 frames, AudioBufferList* ioData) {
        // The render call also runs inside guarded, so an exception on the render thread comes
        // back as an error code rather than unwinding into the host.
        return guarded(self, [&](AudioUnitBase& u) -> OSStatus {
            return u.render(ioActionFlags, timeStamp, outputBusNumber, frames, ioData);
        });
    }
    // Scope and element are ignored: a reset for one bus resets the whole unit.
    static OSStatus Reset(void* self, AudioUnitScope /*scope*/, AudioUnitElement /*element*/) {
        return guarded(self, [](AudioUnitBase& u) -> OSStatus {
            u.resetSelector();
            return noErr;
        });
    }
    static OSStatus AddPropertyListener(void* self, AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc,
                                        void* userData) {
        return guarded(self, [&](AudioUnitBase& u) -> OSStatus {
            u.addPropertyListener(id, proc, userData);
            return noErr;
        });
    }
    static OSStatus RemovePropertyListener(void* self, AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc) {
        return guarded(self, [&](AudioUnitBase& u) -> OSStatus {
            u.removePropertyListener(id, proc);
            return noErr;
        });
    }
    static OSStatus RemovePropertyListenerWithUserData(void* self, AudioUnitPropertyID id,
                                                       AudioUnitPropertyListenerProc proc, void* userData) {
        return guarded(self, [&](AudioUnitBase& u) -> OSStatus {
            u.removePropertyListenerWithUserData(id, proc, userData);
            return noErr;
        });
    }
    static OSStatus AddRenderNotify(void* self, AURenderCallback proc, void* refCon) {
        return guarded(self, [&](AudioUnitBase& u) -> OSStatus { return u.addRenderNotify(proc, refCon); });
    }
    static OSStatus RemoveRenderNotify(void* self, AURenderCallback proc, void* refCon) {
        return guarded(self, [&](AudioUnitBase& u) -> OSStatus { return u.removeRenderNotify(proc, refCon); });
    }
    // A unit that takes no MIDI answers with the error from queueMIDI. A full queue still returns
    // noErr, so the host cannot tell from the result that an event was dropped.
    static OSStatus MIDIEvent(void* self, UInt32 status, UInt32 data1, UInt32 data2, UInt32 offsetSampleFrame) {
        return guarded(
            self, [&](AudioUnitBase& u) -> OSStatus { return u.queueMIDI(status, data1, data2, offsetSampleFrame); });
    }
    // System exclusive data is accepted and discarded, so a host that sends it gets no error as
    // long as the unit is open.
    static OSStatus SysEx(void* self, const UInt8* /*data*/, UInt32 /*length*/) {
        return guarded(self, [](AudioUnitBase&) -> OSStatus { return noErr; });
    }

  private:
    template <class F>
    static AudioComponentMethod method(F function) {
        // Erases the signature so that functions of different shapes fit one return type. The host
        // must cast the pointer back to the real signature before calling it.
        return reinterpret_cast<AudioComponentMethod>(function);
    }

    // A record that was never opened has no unit to answer with.
    template <class F>
    static OSStatus guarded(void* self, F&& body) {
        auto* record = static_cast<PlugInRecord*>(self);
        // Tested before the try block, so a null record or one that is not open gives paramErr
        // without running the body.
        if (!record || !record->unit) return paramErr;
        try {
            return body(*record->unit);
        } catch (const std::bad_alloc&) {
            return memFullErr;
        } catch (...) {
            return kAudioUnitErr_CannotDoInCurrentContext;
        }
    }
};

}  // namespace zam
