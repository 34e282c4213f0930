#pragma once

#include "platform/AudioUnitConstants.h"
#include "platform/AudioUnitTypes.h"
#include "platform/Export.h"

// The process-wide parameter and event listener service. Notifications are delivered
// synchronously on the thread that sends them, in registration order; the run loop arguments
// of the create calls are accepted and ignored. Once AUListenerDispose has returned, the
// listener's procedure is not running on another thread and is never called again, even by a
// delivery already under way (it may dispose itself from inside its own procedure).

typedef struct ZamAUListener* AUParameterListenerRef;
typedef AUParameterListenerRef AUEventListenerRef;

typedef void (*AUParameterListenerProc)(void* inUserData, void* inObject, const AudioUnitParameter* inParameter,
                                        AudioUnitParameterValue inValue);
typedef void (*AUEventListenerProc)(void* inUserData, void* inObject, const AudioUnitEvent* inEvent,
                                    UInt64 inEventHostTime, AudioUnitParameterValue inParameterValue);

ZAM_EXTERN_C_BEGIN

ZAM_PLATFORM_API OSStatus AUListenerCreate(AUParameterListenerProc inProc, void* inUserData, void* inRunLoop,
                                           void* inRunLoopMode, Float32 inNotificationInterval,
                                           AUParameterListenerRef* outListener);
ZAM_PLATFORM_API OSStatus AUEventListenerCreate(AUEventListenerProc inProc, void* inUserData, void* inRunLoop,
                                                void* inRunLoopMode, Float32 inNotificationInterval,
                                                Float32 inValueChangeGranularity, AUEventListenerRef* outListener);
ZAM_PLATFORM_API OSStatus AUListenerDispose(AUParameterListenerRef inListener);

// inObject is handed back to the procedure and, together with the listener, names the
// registration that a sender can exclude. Registering the same triple twice has no effect.
ZAM_PLATFORM_API OSStatus AUListenerAddParameter(AUParameterListenerRef inListener, void* inObject,
                                                 const AudioUnitParameter* inParameter);
ZAM_PLATFORM_API OSStatus AUListenerRemoveParameter(AUParameterListenerRef inListener, void* inObject,
                                                    const AudioUnitParameter* inParameter);
// Event listeners only.
ZAM_PLATFORM_API OSStatus AUEventListenerAddEventType(AUEventListenerRef inListener, void* inObject,
                                                      const AudioUnitEvent* inEvent);
ZAM_PLATFORM_API OSStatus AUEventListenerRemoveEventType(AUEventListenerRef inListener, void* inObject,
                                                         const AudioUnitEvent* inEvent);

// Sets the parameter on the unit; when that succeeds, tells every listener of the parameter
// the value given, except the sending (listener, object) registration.
ZAM_PLATFORM_API OSStatus AUParameterSet(AUParameterListenerRef inSendingListener, void* inSendingObject,
                                         const AudioUnitParameter* inParameter, AudioUnitParameterValue inValue,
                                         UInt32 inBufferOffsetInFrames);

// Tells every listener of the parameter its current value, read from the unit. With
// kAUParameterListener_AnyParameter every listener of any parameter of the unit hears of its
// own parameter.
ZAM_PLATFORM_API OSStatus AUParameterListenerNotify(AUParameterListenerRef inSendingListener, void* inSendingObject,
                                                    const AudioUnitParameter* inParameter);

// Delivers the event to the event listeners registered for its type and address. A value
// change is announced as AUParameterListenerNotify does; gesture and property events carry
// the value 0.
ZAM_PLATFORM_API OSStatus AUEventListenerNotify(AUEventListenerRef inSendingListener, void* inSendingObject,
                                                const AudioUnitEvent* inEvent);

ZAM_EXTERN_C_END
