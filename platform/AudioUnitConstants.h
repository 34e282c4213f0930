/*
 * Holds the numbers and function types by which a host and a unit understand each other across a
 * binary boundary. A host passes a selector to the unit's Lookup, casts the answer to the matching
 * function type, and then speaks in the property, scope, parameter and flag values given here. The
 * values are part of that interface: renumbering one breaks calls between separately built hosts
 * and units without any compile error. The enums are unnamed with fixed underlying types, so their
 * constants convert implicitly to the integer types that the calls take.
 */
#pragma once

#include "platform/AudioUnitTypes.h"

// Selectors answered through AudioComponentPlugInInterface::Lookup.
enum : SInt16 {
    // The numbering has gaps, for example between 0x0007 and 0x0009, so values are written out
    // rather than left to count up by themselves.
    kAudioUnitInitializeSelect = 0x0001,
    kAudioUnitUninitializeSelect = 0x0002,
    kAudioUnitGetPropertyInfoSelect = 0x0003,
    kAudioUnitGetPropertySelect = 0x0004,
    kAudioUnitSetPropertySelect = 0x0005,
    kAudioUnitGetParameterSelect = 0x0006,
    kAudioUnitSetParameterSelect = 0x0007,
    kAudioUnitResetSelect = 0x0009,
    kAudioUnitAddPropertyListenerSelect = 0x000A,
    kAudioUnitRemovePropertyListenerSelect = 0x000B,
    kAudioUnitRenderSelect = 0x000E,
    kAudioUnitAddRenderNotifySelect = 0x000F,
    kAudioUnitRemoveRenderNotifySelect = 0x0010,
    kAudioUnitScheduleParametersSelect = 0x0011,
    kAudioUnitRemovePropertyListenerWithUserDataSelect = 0x0012,
    kAudioUnitComplexRenderSelect = 0x0013,
    kAudioUnitProcessSelect = 0x0014,
    kAudioUnitProcessMultipleSelect = 0x0015,
    // The music device calls have a range of their own from 0x0101, apart from the general unit
    // calls below it.
    kMusicDeviceMIDIEventSelect = 0x0101,
    kMusicDeviceSysExSelect = 0x0102,
    kMusicDevicePrepareInstrumentSelect = 0x0103,
    kMusicDeviceReleaseInstrumentSelect = 0x0104,
    kMusicDeviceStartNoteSelect = 0x0105,
    kMusicDeviceStopNoteSelect = 0x0106,
    kMusicDeviceMIDIEventListSelect = 0x0107,
};

// The function behind each selector: the interface record first, then the arguments of the
// matching AudioUnit call without the unit handle.
typedef OSStatus (*AudioUnitInitializeProc)(void* self);
typedef OSStatus (*AudioUnitUninitializeProc)(void* self);
// Lets a caller learn a property's size before fetching it, which matters for those of variable
// length such as the parameter list.
typedef OSStatus (*AudioUnitGetPropertyInfoProc)(void* self, AudioUnitPropertyID inID, AudioUnitScope inScope,
                                                 AudioUnitElement inElement, UInt32* outDataSize, Boolean* outWritable);
// ioDataSize works both ways: the caller sets it to the room at outData, and the unit sets it to
// the bytes it wrote.
typedef OSStatus (*AudioUnitGetPropertyProc)(void* self, AudioUnitPropertyID inID, AudioUnitScope inScope,
                                             AudioUnitElement inElement, void* outData, UInt32* ioDataSize);
// The size goes in by value here, unlike in the getter, as the unit has nothing to report back
// through it.
typedef OSStatus (*AudioUnitSetPropertyProc)(void* self, AudioUnitPropertyID inID, AudioUnitScope inScope,
                                             AudioUnitElement inElement, const void* inData, UInt32 inDataSize);
typedef OSStatus (*AudioUnitGetParameterProc)(void* self, AudioUnitParameterID inID, AudioUnitScope inScope,
                                              AudioUnitElement inElement, AudioUnitParameterValue* outValue);
// The offset counts frames into the next rendered slice, so a change can fall inside a buffer
// rather than at its start.
typedef OSStatus (*AudioUnitSetParameterProc)(void* self, AudioUnitParameterID inID, AudioUnitScope inScope,
                                              AudioUnitElement inElement, AudioUnitParameterValue inValue,
                                              UInt32 inBufferOffsetInFrames);
typedef OSStatus (*AudioUnitResetProc)(void* self, AudioUnitScope inScope, AudioUnitElement inElement);
typedef OSStatus (*AudioUnitAddPropertyListenerProc)(void* self, AudioUnitPropertyID inID,
                                                     AudioUnitPropertyListenerProc inProc, void* inProcUserData);
// Takes no user data, so it cannot tell apart two registrations of the same function; the variant
// below can.
typedef OSStatus (*AudioUnitRemovePropertyListenerProc)(void* self, AudioUnitPropertyID inID,
                                                        AudioUnitPropertyListenerProc inProc);
typedef OSStatus (*AudioUnitRemovePropertyListenerWithUserDataProc)(void* self, AudioUnitPropertyID inID,
                                                                    AudioUnitPropertyListenerProc inProc,
                                                                    void* inProcUserData);
// ioActionFlags is read and written: the unit may add flags such as OutputIsSilence for the caller
// to see after the call.
typedef OSStatus (*AudioUnitRenderProc)(void* self, AudioUnitRenderActionFlags* ioActionFlags,
                                        const AudioTimeStamp* inTimeStamp, UInt32 inOutputBusNumber,
                                        UInt32 inNumberFrames, AudioBufferList* ioData);
typedef OSStatus (*AudioUnitAddRenderNotifyProc)(void* self, AURenderCallback inProc, void* inProcRefCon);
typedef OSStatus (*AudioUnitRemoveRenderNotifyProc)(void* self, AURenderCallback inProc, void* inProcRefCon);
// Takes an array with its count, so several changes, ramps included, reach the unit in one call.
typedef OSStatus (*AudioUnitScheduleParametersProc)(void* self, const AudioUnitParameterEvent* inEvents,
                                                    UInt32 inNumEvents);
// The three MIDI bytes travel in separate 32-bit arguments; messages of variable length go through
// the SysEx type below.
typedef OSStatus (*MusicDeviceMIDIEventProc)(void* self, UInt32 inStatus, UInt32 inData1, UInt32 inData2,
                                             UInt32 inOffsetSampleFrame);
typedef OSStatus (*MusicDeviceSysExProc)(void* self, const UInt8* inData, UInt32 inLength);

// Four-character codes with the first character in the highest byte: 'aumu' is 0x61, 0x75, 0x6D,
// 0x75, hence 0x61756D75. Spelling them in hex avoids multi-character literals, whose value is
// left to the compiler.
enum : OSType {
    kAudioUnitType_Output = 0x61756F75,           // 'auou'
    kAudioUnitType_MusicDevice = 0x61756D75,      // 'aumu'
    kAudioUnitType_MusicEffect = 0x61756D66,      // 'aumf'
    kAudioUnitType_FormatConverter = 0x61756663,  // 'aufc'
    kAudioUnitType_Effect = 0x61756678,           // 'aufx'
    kAudioUnitType_Mixer = 0x61756D78,            // 'aumx'
    kAudioUnitType_Panner = 0x6175706E,           // 'aupn'
    kAudioUnitType_Generator = 0x6175676E,        // 'augn'
    kAudioUnitType_OfflineEffect = 0x61756F6C,    // 'auol'
    kAudioUnitType_MIDIProcessor = 0x61756D69,    // 'aumi'
    kAudioUnitManufacturer_Apple = 0x6170706C,    // 'appl'
};

// The number alone does not say what a property holds: its data type and the scopes it answers in
// differ from one property to the next. The numbering is sparse, so a missing value is not free
// for use.
enum : AudioUnitPropertyID {
    kAudioUnitProperty_ClassInfo = 0,
    // One of two ways to feed an input: this one pulls from another unit's output, while
    // SetRenderCallback pulls from a host function.
    kAudioUnitProperty_MakeConnection = 1,
    kAudioUnitProperty_SampleRate = 2,
    kAudioUnitProperty_ParameterList = 3,
    kAudioUnitProperty_ParameterInfo = 4,
    // Yields a direct function pointer for a selector, so a host can skip the dispatch on frequent
    // calls such as render.
    kAudioUnitProperty_FastDispatch = 5,
    kAudioUnitProperty_CPULoad = 6,
    kAudioUnitProperty_StreamFormat = 8,
    kAudioUnitProperty_ElementCount = 11,
    // Given in seconds, as is TailTime, so a host multiplies by the sample rate: 0.01 at 48000 Hz
    // is 480 frames.
    kAudioUnitProperty_Latency = 12,
    kAudioUnitProperty_SupportedNumChannels = 13,
    // The upper limit for inNumberFrames in a render call; a larger request is answered with
    // kAudioUnitErr_TooManyFramesToProcess.
    kAudioUnitProperty_MaximumFramesPerSlice = 14,
    kAudioUnitProperty_ParameterValueStrings = 16,
    kAudioUnitProperty_AudioChannelLayout = 19,
    kAudioUnitProperty_TailTime = 20,
    kAudioUnitProperty_BypassEffect = 21,
    kAudioUnitProperty_LastRenderError = 22,
    kAudioUnitProperty_SetRenderCallback = 23,
    kAudioUnitProperty_FactoryPresets = 24,
    kAudioUnitProperty_ContextName = 25,
    kAudioUnitProperty_RenderQuality = 26,
    kAudioUnitProperty_HostCallbacks = 27,
    kAudioUnitProperty_CurrentPreset = 28,
    kAudioUnitProperty_InPlaceProcessing = 29,
    kAudioUnitProperty_ElementName = 30,
    // Tells the host which view class makes the unit's editor.
    kAudioUnitProperty_CocoaUI = 31,
    kAudioUnitProperty_SupportedChannelLayoutTags = 32,
    kAudioUnitProperty_ParameterStringFromValue = 33,
    kAudioUnitProperty_ParameterIDName = 34,
    kAudioUnitProperty_ParameterClumpName = 35,
    kAudioUnitProperty_PresentPreset = 36,
    kAudioUnitProperty_OfflineRender = 37,
    kAudioUnitProperty_ParameterValueFromString = 38,
    kAudioUnitProperty_IconLocation = 39,
    kAudioUnitProperty_PresentationLatency = 40,
    kAudioUnitProperty_DependentParameters = 45,
    kAudioUnitProperty_AUHostIdentifier = 46,
    kAudioUnitProperty_MIDIOutputCallbackInfo = 47,
    kAudioUnitProperty_MIDIOutputCallback = 48,
    kAudioUnitProperty_InputSamplesInOutput = 49,
    kAudioUnitProperty_ClassInfoFromDocument = 50,
    kAudioUnitProperty_ShouldAllocateBuffer = 51,
    kAudioUnitProperty_FrequencyResponse = 52,
    kAudioUnitProperty_ParameterHistoryInfo = 53,
    kAudioUnitProperty_NickName = 54,
};

// A scope and an element number together address a property or parameter. In the input and output
// scopes the element is the bus number; the global scope has only element 0.
enum : AudioUnitScope {
    kAudioUnitScope_Global = 0,
    kAudioUnitScope_Input = 1,
    kAudioUnitScope_Output = 2,
    kAudioUnitScope_Group = 3,
    kAudioUnitScope_Part = 4,
    kAudioUnitScope_Note = 5,
    kAudioUnitScope_Layer = 6,
    kAudioUnitScope_LayerItem = 7,
};

// Failures are negative, with success being noErr, so a caller compares against noErr rather than
// testing for positive values.
enum : OSStatus {
    // The unit does not know the property at all; a known property given an unacceptable value
    // answers kAudioUnitErr_InvalidPropertyValue instead.
    kAudioUnitErr_InvalidProperty = -10879,
    kAudioUnitErr_InvalidParameter = -10878,
    kAudioUnitErr_InvalidElement = -10877,
    kAudioUnitErr_NoConnection = -10876,
    kAudioUnitErr_FailedInitialization = -10875,
    kAudioUnitErr_TooManyFramesToProcess = -10874,
    kAudioUnitErr_InvalidFile = -10871,
    kAudioUnitErr_UnknownFileType = -10870,
    kAudioUnitErr_FileNotSpecified = -10869,
    kAudioUnitErr_FormatNotSupported = -10868,
    // The call needs an initialized unit. kAudioUnitErr_Initialized is its opposite, for a change
    // refused while the unit is initialized.
    kAudioUnitErr_Uninitialized = -10867,
    kAudioUnitErr_InvalidScope = -10866,
    kAudioUnitErr_PropertyNotWritable = -10865,
    kAudioUnitErr_CannotDoInCurrentContext = -10863,
    kAudioUnitErr_InvalidPropertyValue = -10851,
    kAudioUnitErr_PropertyNotInUse = -10850,
    kAudioUnitErr_Initialized = -10849,
    kAudioUnitErr_InvalidOfflineRender = -10848,
    kAudioUnitErr_Unauthorized = -10847,
};

// Tells a host how to label and format a value; it does not convert the value itself.
enum : AudioUnitParameterUnit {
    kAudioUnitParameterUnit_Generic = 0,
    // Whole-number choices, whose names a host can fetch through
    // kAudioUnitProperty_ParameterValueStrings.
    kAudioUnitParameterUnit_Indexed = 1,
    kAudioUnitParameterUnit_Boolean = 2,
    // Runs on a scale where 100 is the whole, so a half is 50 and not 0.5.
    kAudioUnitParameterUnit_Percent = 3,
    kAudioUnitParameterUnit_Seconds = 4,
    kAudioUnitParameterUnit_SampleFrames = 5,
    kAudioUnitParameterUnit_Phase = 6,
    kAudioUnitParameterUnit_Rate = 7,
    kAudioUnitParameterUnit_Hertz = 8,
    kAudioUnitParameterUnit_Cents = 9,
    kAudioUnitParameterUnit_RelativeSemiTones = 10,
    kAudioUnitParameterUnit_MIDINoteNumber = 11,
    kAudioUnitParameterUnit_MIDIController = 12,
    kAudioUnitParameterUnit_Decibels = 13,
    kAudioUnitParameterUnit_LinearGain = 14,
    kAudioUnitParameterUnit_Degrees = 15,
    kAudioUnitParameterUnit_EqualPowerCrossfade = 16,
    kAudioUnitParameterUnit_MixerFaderCurve1 = 17,
    kAudioUnitParameterUnit_Pan = 18,
    kAudioUnitParameterUnit_Meters = 19,
    kAudioUnitParameterUnit_AbsoluteCents = 20,
    kAudioUnitParameterUnit_Octaves = 21,
    kAudioUnitParameterUnit_BPM = 22,
    kAudioUnitParameterUnit_Beats = 23,
    kAudioUnitParameterUnit_Milliseconds = 24,
    kAudioUnitParameterUnit_Ratio = 25,
    // The label for this one comes from the unit's own parameter information, not from a fixed
    // list.
    kAudioUnitParameterUnit_CustomUnit = 26,
};

// Flags to be joined with bitwise or, except the display curves in bits 16 to 18, which form one
// small number.
enum : AudioUnitParameterOptions {
    // Hands ownership of the name string to the host, which must release it once done.
    kAudioUnitParameterFlag_CFNameRelease = 1u << 4,
    kAudioUnitParameterFlag_OmitFromPresets = 1u << 13,
    kAudioUnitParameterFlag_PlotHistory = 1u << 14,
    kAudioUnitParameterFlag_MeterReadOnly = 1u << 15,
    // Covers bits 16 to 18 and bit 22, or 0x470000. Mask first and then compare for equality:
    // Cubed is 0x30000, the same bits as SquareRoot and Squared together, so testing single bits
    // would mistake one curve for another.
    kAudioUnitParameterFlag_DisplayMask = (7u << 16) | (1u << 22),
    kAudioUnitParameterFlag_DisplaySquareRoot = 1u << 16,
    kAudioUnitParameterFlag_DisplaySquared = 2u << 16,
    kAudioUnitParameterFlag_DisplayCubed = 3u << 16,
    kAudioUnitParameterFlag_DisplayCubeRoot = 4u << 16,
    kAudioUnitParameterFlag_DisplayExponential = 5u << 16,
    kAudioUnitParameterFlag_HasClump = 1u << 20,
    kAudioUnitParameterFlag_ValuesHaveStrings = 1u << 21,
    // Lies outside the three-bit curve number, which is why the mask names bit 22 separately.
    kAudioUnitParameterFlag_DisplayLogarithmic = 1u << 22,
    kAudioUnitParameterFlag_IsHighResolution = 1u << 23,
    kAudioUnitParameterFlag_NonRealTime = 1u << 24,
    kAudioUnitParameterFlag_CanRamp = 1u << 25,
    kAudioUnitParameterFlag_ExpertMode = 1u << 26,
    kAudioUnitParameterFlag_HasCFNameString = 1u << 27,
    kAudioUnitParameterFlag_IsGlobalMeta = 1u << 28,
    kAudioUnitParameterFlag_IsElementMeta = 1u << 29,
    kAudioUnitParameterFlag_IsReadable = 1u << 30,
    // The unsigned literal matters: bit 31 gives 0x80000000, which a signed 32-bit value cannot
    // hold as a positive number.
    kAudioUnitParameterFlag_IsWritable = 1u << 31,
};

enum : AudioUnitRenderActionFlags {
    // A render notification runs both before and after the render, and these two flags tell it
    // which call it is in.
    kAudioUnitRenderAction_PreRender = 1u << 2,
    kAudioUnitRenderAction_PostRender = 1u << 3,
    // A hint that lets later stages skip work on the buffers.
    kAudioUnitRenderAction_OutputIsSilence = 1u << 4,
    kAudioOfflineUnitRenderAction_Preflight = 1u << 5,
    kAudioOfflineUnitRenderAction_Render = 1u << 6,
    kAudioOfflineUnitRenderAction_Complete = 1u << 7,
    kAudioUnitRenderAction_PostRenderError = 1u << 8,
    kAudioUnitRenderAction_DoNotCheckRenderArgs = 1u << 9,
};

// Says which form of an event's values is filled in, a single value or a ramp, so it must be
// checked before reading them.
enum : AUParameterEventType {
    kParameterEvent_Immediate = 1,
    kParameterEvent_Ramped = 2,
};

// The two gesture events bracket a user's drag: begin, then value changes, then end. A host can
// thus record the drag as one stretch of automation.
enum : AudioUnitEventType {
    kAudioUnitEvent_ParameterValueChange = 0,
    kAudioUnitEvent_BeginParameterChangeGesture = 1,
    kAudioUnitEvent_EndParameterChangeGesture = 2,
    kAudioUnitEvent_PropertyChange = 3,
};

// Stands in for a parameter ID to mean every parameter of a unit, so no real parameter can use
// 0xFFFFFFFF as its ID.
enum : AudioUnitParameterID {
    kAUParameterListener_AnyParameter = 0xFFFFFFFFu,
};

// Separate bits, so a component with both has the value 3.
enum : UInt32 {
    kAudioComponentFlag_Unsearchable = 1,
    kAudioComponentFlag_SandboxSafe = 2,
};
