/*
 * Gives hosts the Audio Unit calls as plain functions that forward to the unit behind the handle.
 * Apart from disposal, each one pairs a selector with a function type, and a shared template asks
 * the unit's Lookup for the method and calls it. No state is kept here, and whatever the unit
 * answers goes back to the caller unchanged. Disposal goes to the record's Close function instead.
 */
#include "platform/AudioUnitHost.h"

namespace {

// Reads the handle as a pointer to the unit's interface record. The cast checks nothing, and a
// null handle stays null for the callers to test.
AudioComponentPlugInInterface* record(AudioUnit unit) { return reinterpret_cast<AudioComponentPlugInInterface*>(unit); }

// Finds the selector's function and calls it with the record, mapping the two ways a call
// cannot reach the unit onto result codes.
template <class Proc, class... Args>
OSStatus call(AudioUnit unit, SInt16 selector, Args... args) {
    AudioComponentPlugInInterface* r = record(unit);
    if (!r || !r->Lookup) return paramErr;
    // Asked anew on each call, with nothing cached between calls.
    const AudioComponentMethod method = r->Lookup(selector);
    if (!method) return badComponentSelector;
    // Lookup returns a generic function pointer, and this cast restores its real signature. The
    // compiler cannot check it against the selector, so a wrong pairing of Proc and selector would
    // compile and then call with mismatched arguments. The record goes first, as the function
    // types expect it as self.
    return reinterpret_cast<Proc>(method)(r, args...);
}

}  // namespace

// With a null handle this gives paramErr; with a unit whose Lookup returns null for 0x0001 it
// gives badComponentSelector; otherwise the result is the unit's own.
OSStatus AudioUnitInitialize(AudioUnit unit) { return call<AudioUnitInitializeProc>(unit, kAudioUnitInitializeSelect); }

OSStatus AudioUnitUninitialize(AudioUnit unit) {
    return call<AudioUnitUninitializeProc>(unit, kAudioUnitUninitializeSelect);
}

OSStatus AudioUnitGetPropertyInfo(AudioUnit unit, AudioUnitPropertyID inID, AudioUnitScope inScope,
                                  AudioUnitElement inElement, UInt32* outDataSize, Boolean* outWritable) {
    return call<AudioUnitGetPropertyInfoProc>(unit, kAudioUnitGetPropertyInfoSelect, inID, inScope, inElement,
                                              outDataSize, outWritable);
}

// The pointers pass straight through, so the caller's buffer and size variable are the ones the
// unit works on, and they stay untouched if the call never reaches it.
OSStatus AudioUnitGetProperty(AudioUnit unit, AudioUnitPropertyID inID, AudioUnitScope inScope,
                              AudioUnitElement inElement, void* outData, UInt32* ioDataSize) {
    return call<AudioUnitGetPropertyProc>(unit, kAudioUnitGetPropertySelect, inID, inScope, inElement, outData,
                                          ioDataSize);
}

OSStatus AudioUnitSetProperty(AudioUnit unit, AudioUnitPropertyID inID, AudioUnitScope inScope,
                              AudioUnitElement inElement, const void* inData, UInt32 inDataSize) {
    return call<AudioUnitSetPropertyProc>(unit, kAudioUnitSetPropertySelect, inID, inScope, inElement, inData,
                                          inDataSize);
}

OSStatus AudioUnitGetParameter(AudioUnit unit, AudioUnitParameterID inID, AudioUnitScope inScope,
                               AudioUnitElement inElement, AudioUnitParameterValue* outValue) {
    return call<AudioUnitGetParameterProc>(unit, kAudioUnitGetParameterSelect, inID, inScope, inElement, outValue);
}

// Arguments keep the order of the function type, with the unit handle replaced by the record;
// range checks on the value are left to the unit.
OSStatus AudioUnitSetParameter(AudioUnit unit, AudioUnitParameterID inID, AudioUnitScope inScope,
                               AudioUnitElement inElement, AudioUnitParameterValue inValue,
                               UInt32 inBufferOffsetInFrames) {
    return call<AudioUnitSetParameterProc>(unit, kAudioUnitSetParameterSelect, inID, inScope, inElement, inValue,
                                           inBufferOffsetInFrames);
}

OSStatus AudioUnitScheduleParameters(AudioUnit unit, const AudioUnitParameterEvent* inEvents, UInt32 inNumEvents) {
    return call<AudioUnitScheduleParametersProc>(unit, kAudioUnitScheduleParametersSelect, inEvents, inNumEvents);
}

// Runs the unit's render on the calling thread, adding only the lookup and an indirect call.
OSStatus AudioUnitRender(AudioUnit unit, AudioUnitRenderActionFlags* ioActionFlags, const AudioTimeStamp* inTimeStamp,
                         UInt32 inOutputBusNumber, UInt32 inNumberFrames, AudioBufferList* ioData) {
    return call<AudioUnitRenderProc>(unit, kAudioUnitRenderSelect, ioActionFlags, inTimeStamp, inOutputBusNumber,
                                     inNumberFrames, ioData);
}

OSStatus AudioUnitReset(AudioUnit unit, AudioUnitScope inScope, AudioUnitElement inElement) {
    return call<AudioUnitResetProc>(unit, kAudioUnitResetSelect, inScope, inElement);
}

OSStatus AudioUnitAddPropertyListener(AudioUnit unit, AudioUnitPropertyID inID, AudioUnitPropertyListenerProc inProc,
                                      void* inProcUserData) {
    return call<AudioUnitAddPropertyListenerProc>(unit, kAudioUnitAddPropertyListenerSelect, inID, inProc,
                                                  inProcUserData);
}

// Uses a selector of its own rather than passing null user data to the variant below, so a unit
// may support one and not the other.
OSStatus AudioUnitRemovePropertyListener(AudioUnit unit, AudioUnitPropertyID inID,
                                         AudioUnitPropertyListenerProc inProc) {
    return call<AudioUnitRemovePropertyListenerProc>(unit, kAudioUnitRemovePropertyListenerSelect, inID, inProc);
}

OSStatus AudioUnitRemovePropertyListenerWithUserData(AudioUnit unit, AudioUnitPropertyID inID,
                                                     AudioUnitPropertyListenerProc inProc, void* inProcUserData) {
    return call<AudioUnitRemovePropertyListenerWithUserDataProc>(
        unit, kAudioUnitRemovePropertyListenerWithUserDataSelect, inID, inProc, inProcUserData);
}

// The user data lands in the parameter that the function type calls inProcRefCon.
OSStatus AudioUnitAddRenderNotify(AudioUnit unit, AURenderCallback inProc, void* inProcUserData) {
    return call<AudioUnitAddRenderNotifyProc>(unit, kAudioUnitAddRenderNotifySelect, inProc, inProcUserData);
}

OSStatus AudioUnitRemoveRenderNotify(AudioUnit unit, AURenderCallback inProc, void* inProcUserData) {
    return call<AudioUnitRemoveRenderNotifyProc>(unit, kAudioUnitRemoveRenderNotifySelect, inProc, inProcUserData);
}

OSStatus MusicDeviceMIDIEvent(AudioUnit unit, UInt32 inStatus, UInt32 inData1, UInt32 inData2,
                              UInt32 inOffsetSampleFrame) {
    return call<MusicDeviceMIDIEventProc>(unit, kMusicDeviceMIDIEventSelect, inStatus, inData1, inData2,
                                          inOffsetSampleFrame);
}

// Only the pointer and length are forwarded; no copy of the bytes is made here.
OSStatus MusicDeviceSysEx(AudioUnit unit, const UInt8* inData, UInt32 inLength) {
    return call<MusicDeviceSysExProc>(unit, kMusicDeviceSysExSelect, inData, inLength);
}

// Ends the instance, so the caller must not use the handle afterwards.
OSStatus AudioComponentInstanceDispose(AudioComponentInstance instance) {
    AudioComponentPlugInInterface* r = record(instance);
    if (!r || !r->Close) return paramErr;
    // Nothing reads the record after this call, since closing may free it.
    return r->Close(r);
}
