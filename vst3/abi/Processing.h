/*
 * Declares the audio side of the VST3 interface: buses, processing setup and the data of one
 * render call. A host arranges and activates buses through IComponent and IAudioProcessor, calls
 * setupProcessing, and switches the component on with setActive before it renders. Each process
 * call then gets one ProcessData, which gathers the buffers, parameter changes and events of a
 * block. The structs are shared memory between host and plug-in, so their layout must stay as it
 * is.
 */
#pragma once

#include "vst3/abi/Base.h"

namespace vst3_abi {

using ParamID = uint32;
using ParamValue = double;
using SampleRate = double;
using TSamples = int64;
using SpeakerArrangement = uint64;
using Sample32 = float;
using Sample64 = double;
using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;

// The interface fields and arguments use the plain int32 aliases above, so the compiler does not
// keep a received value within these enums.
enum MediaTypes : int32 { kAudio = 0, kEvent = 1 };
enum BusDirections : int32 { kInput = 0, kOutput = 1 };
enum BusTypes : int32 { kMain = 0, kAux = 1 };
enum SymbolicSampleSizes : int32 { kSample32 = 0, kSample64 = 1 };
enum ProcessModes : int32 { kRealtime = 0, kPrefetch = 1, kOffline = 2 };

namespace speaker {
// One bit per speaker, so the bits set give the channel count: kStereo is 1 | 2 = 3. Mono is the
// separate bit 19, not kL alone.
inline constexpr SpeakerArrangement kL = 1 << 0;
inline constexpr SpeakerArrangement kR = 1 << 1;
inline constexpr SpeakerArrangement kM = 1 << 19;
inline constexpr SpeakerArrangement kMono = kM;
inline constexpr SpeakerArrangement kStereo = kL | kR;
}  // namespace speaker

struct BusInfo {
    enum BusFlags : uint32 { kDefaultActive = 1 << 0, kIsControlVoltage = 1 << 1 };
    MediaType mediaType;
    BusDirection direction;
    int32 channelCount;
    String128 name;
    BusType busType;
    uint32 flags;
};

struct RoutingInfo {
    MediaType mediaType;
    int32 busIndex;
    int32 channel;
};

// Derives from IPluginBase as IEditController does. A class that implements both therefore holds
// two FUnknown bases, and queryInterface must cast to one of them explicitly.
class IComponent : public IPluginBase {
  public:
    virtual tresult getControllerClassId(TUID classId) = 0;
    virtual tresult setIoMode(IoMode mode) = 0;
    virtual int32 getBusCount(MediaType type, BusDirection dir) = 0;
    virtual tresult getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) = 0;
    virtual tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
    virtual tresult activateBus(MediaType type, BusDirection dir, int32 index, TBool state) = 0;
    virtual tresult setActive(TBool state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;
    static constexpr Uid iid{0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802};
};

// On 64-bit Linux, four bytes of padding follow maxSamplesPerBlock, so sampleRate sits at offset
// 16.
struct ProcessSetup {
    int32 processMode;
    int32 symbolicSampleSize;
    // The upper bound for ProcessData::numSamples; a block may be shorter.
    int32 maxSamplesPerBlock;
    SampleRate sampleRate;
};

struct AudioBusBuffers {
    int32 numChannels;
    // One bit per channel, channel 0 lowest: 3 marks both channels of a stereo bus as silent.
    uint64 silenceFlags;
    // The sample size in use, not this struct, tells which pointer is valid.
    union {
        Sample32** channelBuffers32;
        Sample64** channelBuffers64;
    };
};

// The changes of one parameter within a block: each point pairs a sample offset from the block's
// start with a normalised value.
class IParamValueQueue : public FUnknown {
  public:
    virtual ParamID getParameterId() = 0;
    virtual int32 getPointCount() = 0;
    virtual tresult getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;
    virtual tresult addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;
    static constexpr Uid iid{0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA};
};

class IParameterChanges : public FUnknown {
  public:
    virtual int32 getParameterCount() = 0;
    virtual IParamValueQueue* getParameterData(int32 index) = 0;
    virtual IParamValueQueue* addParameterData(const ParamID& id, int32& index) = 0;
    static constexpr Uid iid{0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D};
};

// A declaration is enough, as ProcessData holds only pointers to these types.
class IEventList;
struct ProcessContext;

// Five int32 fields, four bytes of padding and seven pointers make 80 bytes on 64-bit Linux. The
// pointers are for the duration of the process call and must not be kept; the change and event
// lists can be null.
struct ProcessData {
    int32 processMode;
    int32 symbolicSampleSize;
    int32 numSamples;
    int32 numInputs;
    int32 numOutputs;
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    ProcessContext* processContext;
};

class IAudioProcessor : public FUnknown {
  public:
    virtual tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                       int32 numOuts) = 0;
    virtual tresult getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) = 0;
    // A yes is kResultTrue, which is 0, so the result must be compared and not used as a boolean.
    virtual tresult canProcessSampleSize(int32 symbolicSampleSize) = 0;
    virtual uint32 getLatencySamples() = 0;
    virtual tresult setupProcessing(ProcessSetup& setup) = 0;
    virtual tresult setProcessing(TBool state) = 0;
    virtual tresult process(ProcessData& data) = 0;
    virtual uint32 getTailSamples() = 0;
    static constexpr Uid iid{0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D};
};

class IProcessContextRequirements : public FUnknown {
  public:
    virtual uint32 getProcessContextRequirements() = 0;
    static constexpr Uid iid{0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0};
};

inline constexpr uint32 kNoTail = 0;
// The largest uint32 marks a tail without end, so it must not enter sample arithmetic: adding 1
// wraps to 0.
inline constexpr uint32 kInfiniteTail = 0xFFFFFFFFu;

}  // namespace vst3_abi
