/*
 * Declares the calls with which a host drives a unit: setup and teardown, properties, parameters,
 * rendering, notifications and MIDI. A host typically sets properties, initializes the unit, then
 * renders repeatedly while it sends parameter changes and MIDI, and disposes of the instance last.
 * The unit handle passed first links the calls and must not be used again after disposal.
 */
#pragma once

#include "platform/AudioUnitConstants.h"
#include "platform/AudioUnitTypes.h"
#include "platform/Export.h"

// Host-side calls on a unit. Each one asks the unit's interface record for the selector's
// function through Lookup, as a host does, and calls it with the record as self.
// A NULL unit gives paramErr; a selector the unit does not answer gives badComponentSelector.

ZAM_EXTERN_C_BEGIN

ZAM_PLATFORM_API OSStatus AudioUnitInitialize(AudioUnit unit);
ZAM_PLATFORM_API OSStatus AudioUnitUninitialize(AudioUnit unit);
// Gives the byte size of a value, so a host can allocate the buffer before it calls
// AudioUnitGetProperty.
ZAM_PLATFORM_API OSStatus AudioUnitGetPropertyInfo(AudioUnit unit, AudioUnitPropertyID inID, AudioUnitScope inScope,
                                                   AudioUnitElement inElement, UInt32* outDataSize,
                                                   Boolean* outWritable);
// ioDataSize goes in as the room in outData and comes back as the number of bytes written, so set
// it again before reusing the variable.
ZAM_PLATFORM_API OSStatus AudioUnitGetProperty(AudioUnit unit, AudioUnitPropertyID inID, AudioUnitScope inScope,
                                               AudioUnitElement inElement, void* outData, UInt32* ioDataSize);
ZAM_PLATFORM_API OSStatus AudioUnitSetProperty(AudioUnit unit, AudioUnitPropertyID inID, AudioUnitScope inScope,
                                               AudioUnitElement inElement, const void* inData, UInt32 inDataSize);
ZAM_PLATFORM_API OSStatus AudioUnitGetParameter(AudioUnit unit, AudioUnitParameterID inID, AudioUnitScope inScope,
                                                AudioUnitElement inElement, AudioUnitParameterValue* outValue);
// The offset counts frames into the buffer: 0 asks for the change at its first frame, 64 at its
// 65th.
ZAM_PLATFORM_API OSStatus AudioUnitSetParameter(AudioUnit unit, AudioUnitParameterID inID, AudioUnitScope inScope,
                                                AudioUnitElement inElement, AudioUnitParameterValue inValue,
                                                UInt32 inBufferOffsetInFrames);
// Events name their own scope, element and parameter, so one call can carry changes for several
// parameters.
ZAM_PLATFORM_API OSStatus AudioUnitScheduleParameters(AudioUnit unit, const AudioUnitParameterEvent* inEvents,
                                                      UInt32 inNumEvents);
ZAM_PLATFORM_API OSStatus AudioUnitRender(AudioUnit unit, AudioUnitRenderActionFlags* ioActionFlags,
                                          const AudioTimeStamp* inTimeStamp, UInt32 inOutputBusNumber,
                                          UInt32 inNumberFrames, AudioBufferList* ioData);
ZAM_PLATFORM_API OSStatus AudioUnitReset(AudioUnit unit, AudioUnitScope inScope, AudioUnitElement inElement);
ZAM_PLATFORM_API OSStatus AudioUnitAddPropertyListener(AudioUnit unit, AudioUnitPropertyID inID,
                                                       AudioUnitPropertyListenerProc inProc, void* inProcUserData);
ZAM_PLATFORM_API OSStatus AudioUnitRemovePropertyListener(AudioUnit unit, AudioUnitPropertyID inID,
                                                          AudioUnitPropertyListenerProc inProc);
// Tells apart two registrations of one procedure by their user data; the call above has only the
// procedure to go by.
ZAM_PLATFORM_API OSStatus AudioUnitRemovePropertyListenerWithUserData(AudioUnit unit, AudioUnitPropertyID inID,
                                                                      AudioUnitPropertyListenerProc inProc,
                                                                      void* inProcUserData);
ZAM_PLATFORM_API OSStatus AudioUnitAddRenderNotify(AudioUnit unit, AURenderCallback inProc, void* inProcUserData);
ZAM_PLATFORM_API OSStatus AudioUnitRemoveRenderNotify(AudioUnit unit, AURenderCallback inProc, void* inProcUserData);
// inStatus holds the MIDI message kind and channel together: a note-on for middle C at velocity
// 100 is 0x90, 60, 100 on the first channel and 0x92, 60, 100 on the third.
ZAM_PLATFORM_API OSStatus MusicDeviceMIDIEvent(AudioUnit unit, UInt32 inStatus, UInt32 inData1, UInt32 inData2,
                                               UInt32 inOffsetSampleFrame);
ZAM_PLATFORM_API OSStatus MusicDeviceSysEx(AudioUnit unit, const UInt8* inData, UInt32 inLength);

// Closes the instance through its record's Close, which also frees the record.
ZAM_PLATFORM_API OSStatus AudioComponentInstanceDispose(AudioComponentInstance instance);

ZAM_EXTERN_C_END
