/*
 * Drives one unit through property, render and lifecycle calls decoded from the fuzzer's bytes,
 * and aborts when an answer breaks a rule. step reads an operation, and its handler reads address,
 * flags and data from the same reader, so the order of reads defines the input format. Core
 * Foundation objects made for a call go through keep into objects_ and are released when the step
 * ends. A second, initialized unit supplies connections and valid saved states. finish comes after
 * the last step and tries one ordinary render on whatever state the calls left.
 */
#include "tests/fuzz/PropertySession.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/AudioUnitHost.h"
#include "tests/fuzz/Check.h"

namespace fuzz {

namespace {

// Every result code a unit may give to these calls; anything else (an exception turned into
// a code, say) is a finding.
bool knownResult(OSStatus r) {
    // kFailedPull is in the list because failingPull returns it and the unit may pass it on from a
    // render. memFullErr is not; lifecycle accepts it for one call only.
    switch (r) {
    case noErr:
    case paramErr:
    case kAudioUnitErr_Initialized:
    case kAudioUnitErr_InvalidPropertyValue:
    case kAudioUnitErr_PropertyNotWritable:
    case kAudioUnitErr_InvalidScope:
    case kAudioUnitErr_Uninitialized:
    case kAudioUnitErr_FormatNotSupported:
    case kAudioUnitErr_TooManyFramesToProcess:
    case kAudioUnitErr_NoConnection:
    case kAudioUnitErr_InvalidElement:
    case kAudioUnitErr_InvalidParameter:
    case kAudioUnitErr_InvalidProperty:
    case kFailedPull: return true;
    default: return false;
    }
}

OSStatus failingPull(void*, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32, AudioBufferList*) {
    return kFailedPull;
}

// A source that hands the unit its own memory instead of filling the buffers it was given.
OSStatus redirectingPull(void*, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32 frames,
                         AudioBufferList* io) {
    // Static, because the unit reads this memory after the callback has returned. The samples step
    // by 0.25 from -0.75 to 0.75 and repeat every seven frames. Buffers past the eighth keep the
    // pointer they came with.
    static float memory[8][65536];
    for (UInt32 c = 0; c < io->mNumberBuffers && c < 8; ++c) {
        for (UInt32 i = 0; i < frames && i < 65536; ++i) memory[c][i] = 0.25f * static_cast<float>((i % 7)) - 0.75f;
        io->mBuffers[c].mData = memory[c];
    }
    return noErr;
}

OSStatus beatAndTempo(void*, Float64* beat, Float64* tempo) {
    if (beat) *beat = 0;
    if (tempo) *tempo = 120;
    return noErr;
}

// Exactly `size` bytes on the heap, so that any access beyond them is caught.
std::unique_ptr<unsigned char[]> exactBuffer(UInt32 size) {
    // A size of zero still allocates one byte, and the trailing parentheses zero the memory, so
    // what the unit leaves unwritten reads as zero or null.
    return std::unique_ptr<unsigned char[]>(new unsigned char[size ? size : 1]());
}

template <typename T>
void place(unsigned char* data, UInt32 size, const T& value) {
    // Copies only what fits: a buffer shorter than the value gets its leading bytes, and a longer
    // one keeps its old contents behind the value.
    std::memcpy(data, &value, std::min<size_t>(size, sizeof value));
}

template <typename T>
T readAt(const unsigned char* data, size_t offset) {
    T v;
    // Copied rather than cast, since a byte buffer promises neither the type nor its alignment.
    std::memcpy(&v, data + offset, sizeof v);
    return v;
}

void releaseAt(const unsigned char* data, size_t offset) {
    const CFTypeRef object = readAt<CFTypeRef>(data, offset);
    require(object != nullptr, "a returned object is not null");
    // Asking for the type touches the object first, so one that is already gone tends to show up
    // here rather than in a later release.
    CFGetTypeID(object);
    CFRelease(object);
}

// The caller's share of what a successful get returned.
void releaseReturned(AudioUnitPropertyID id, const unsigned char* data) {
    // Called only after a successful get. Each case names where the returned struct holds an
    // object that the caller now owns. The string passed in for ParameterValueFromString is absent
    // because keep already owns it.
    switch (id) {
    case kAudioUnitProperty_ClassInfo:
    case kAudioUnitProperty_ParameterValueStrings:
    case kAudioUnitProperty_FactoryPresets:
    case kAudioUnitProperty_ContextName:
    case kAudioUnitProperty_ElementName: releaseAt(data, 0); break;
    case kAudioUnitProperty_CocoaUI:
        releaseAt(data, offsetof(AudioUnitCocoaViewInfo, mCocoaAUViewBundleLocation));
        releaseAt(data, offsetof(AudioUnitCocoaViewInfo, mCocoaAUViewClass));
        break;
    case kAudioUnitProperty_PresentPreset: releaseAt(data, offsetof(AUPreset, presetName)); break;
    case kAudioUnitProperty_ParameterStringFromValue:
        releaseAt(data, offsetof(AudioUnitParameterStringFromValue, outString));
        break;
    default: break;
    }
}

OSStatus countNotification(void* counter, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32,
                           AudioBufferList*) {
    ++*static_cast<long*>(counter);
    return noErr;
}

void countChange(void* counter, AudioUnit, AudioUnitPropertyID, AudioUnitScope, AudioUnitElement) {
    ++*static_cast<long*>(counter);
}

UInt32 smallOrWide(ByteReader& in, uint8_t limit, uint8_t modulo) {
    const uint8_t b = in.byte();
    // With limit 240 and modulo 4, a byte of 239 gives 3, while 240 and above read a whole UInt32
    // instead. Most inputs thus land on plausible values and a few go anywhere.
    return b < limit ? b % modulo : in.value<UInt32>();
}

}  // namespace

PropertySession::PropertySession() {
    require(AudioUnitInitialize(upstream_) == noErr, "the upstream unit initializes");
}

PropertySession::~PropertySession() {
    // step empties the list itself, so this releases only what is left over.
    for (CFTypeRef o : objects_) CFRelease(o);
}

CFTypeRef PropertySession::keep(CFTypeRef object) {
    // Null passes through unrecorded, since CFRelease must not be given null. It does occur:
    // CFStringCreateWithBytes returns null for bytes that are not valid UTF-8.
    if (object) objects_.push_back(object);
    return object;
}

UInt32 PropertySession::maxFrames() {
    // Read from the unit each time, because an earlier set may have changed it.
    UInt32 frames = 0, size = sizeof frames;
    require(AudioUnitGetProperty(unit_, kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, &frames,
                                 &size) == noErr,
            "the maximum frames can be read");
    return frames;
}

// Formats are writable exactly while the unit is not initialized.
bool PropertySession::initialized() {
    Boolean writable = 0;
    require(AudioUnitGetPropertyInfo(unit_, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, nullptr,
                                     &writable) == noErr,
            "the output format has info");
    return !writable;
}

PropertySession::Address PropertySession::address(ByteReader& in) {
    Address a{};
    const uint8_t b = in.byte();
    // Bytes below 150 give ids 0 to 64, those from 150 to 229 give 64000 to 64010, and the rest
    // read an arbitrary id. A byte of 150, for example, gives 64007.
    a.id = b < 150 ? b % 65u : b < 230 ? 64000u + b % 11u : in.value<UInt32>();
    a.scope = smallOrWide(in, 240, 4);
    a.element = smallOrWide(in, 240, 3);
    return a;
}

UInt32 PropertySession::offeredSize(ByteReader& in, uint8_t flags, UInt32 reported) {
    // kSizeRaw doubles as the mask for the size choice. For a reported size of 8, kSizeLess offers
    // 7, kSizePlus 8 to 263 and kSizeRaw anything up to 65535. A reported zero stays zero under
    // kSizeLess instead of wrapping.
    switch (flags & kSizeRaw) {
    case kSizeLess: return reported ? reported - 1 : 0;
    case kSizePlus: return reported + in.byte();
    case kSizeRaw: return in.value<uint16_t>();
    default: return reported;
    }
}

void PropertySession::step(ByteReader& in) {
    switch (in.byte() % 8) {
    case kOpInfo:
    case kOpInfo + 1: info(in); break;
    case kOpGet:
    case kOpGet + 1: get(in); break;
    case kOpSet:
    case kOpSet + 1: set(in); break;
    case kOpRender: render(in); break;
    default: lifecycle(in); break;
    }
    // Whatever the call did, and whether or not it was refused, the parameters must still be
    // within range.
    unit_.requireValuesInRange();
    // The objects live until the call is over and no longer. If the unit keeps one for later, it
    // needs a reference of its own, and the following steps would expose a missing one.
    for (CFTypeRef o : objects_) CFRelease(o);
    objects_.clear();
}

void PropertySession::info(ByteReader& in) {
    const Address a = address(in);
    const uint8_t flags = in.byte();
    UInt32 size = 0;
    Boolean writable = 0;
    // Bits 0 and 1 each drop one of the two result pointers, so the unit is asked with both,
    // either or neither.
    const OSStatus r = AudioUnitGetPropertyInfo(unit_, a.id, a.scope, a.element, (flags & 1) ? nullptr : &size,
                                                (flags & 2) ? nullptr : &writable);
    require(knownResult(r), "GetPropertyInfo answers a known code");
}

void PropertySession::get(ByteReader& in) {
    const Address a = address(in);
    const uint8_t flags = in.byte();
    UInt32 reported = 0;
    const OSStatus infoResult = AudioUnitGetPropertyInfo(unit_, a.id, a.scope, a.element, &reported, nullptr);
    // A refused address reports no size, so 8 stands in and the get is still attempted.
    UInt32 size = offeredSize(in, flags, infoResult == noErr ? reported : 8);
    auto buffer = exactBuffer(size);

    // Requests that carry pointers in: valid ones.
    const float probe = 0.5f;
    // These two properties read their request from the same buffer they answer in, so it has to be
    // filled before the call. The element doubles as the parameter id, and bit 5 of the flags
    // leaves out the value pointer.
    if (a.id == kAudioUnitProperty_ParameterStringFromValue)
        place(buffer.get(), size,
              AudioUnitParameterStringFromValue{a.element, (flags & 32) ? nullptr : &probe, nullptr});
    if (a.id == kAudioUnitProperty_ParameterValueFromString)
        place(buffer.get(), size,
              AudioUnitParameterValueFromString{
                  a.element,
                  static_cast<CFStringRef>(keep(CFStringCreateWithCString(nullptr, "1.5", kCFStringEncodingUTF8))),
                  0.0f});

    // The call overwrites size with its answer, so the amount offered is kept for the check below.
    const UInt32 offered = size;
    const OSStatus r =
        AudioUnitGetProperty(unit_, a.id, a.scope, a.element, (flags & kNullData) ? nullptr : buffer.get(),
                             (flags & kNullSize) ? nullptr : &size);
    require(knownResult(r), "GetProperty answers a known code");
    // The flags are not consulted here: a bad address must give the same code even when the data
    // or size pointer is null too.
    if (infoResult != noErr) require(r == infoResult, "GetProperty refuses an address as GetPropertyInfo does");
    if (r != noErr) return;
    // Success with a smaller offer than the reported size would mean a write past the buffer or a
    // truncated answer.
    require(size == reported && offered >= reported, "GetProperty gives the size GetPropertyInfo reports");
    releaseReturned(a.id, buffer.get());
}

void PropertySession::set(ByteReader& in) {
    const Address a = address(in);
    const uint8_t flags = in.byte();
    UInt32 reported = 0;
    const OSStatus infoResult = AudioUnitGetPropertyInfo(unit_, a.id, a.scope, a.element, &reported, nullptr);
    const UInt32 size = offeredSize(in, flags, infoResult == noErr ? reported : 8);
    auto buffer = exactBuffer(size);
    // The data is built even when kNullData withholds it, so the input is consumed the same way in
    // both cases.
    fillSetData(in, a, flags, buffer.get(), size);

    const OSStatus r =
        AudioUnitSetProperty(unit_, a.id, a.scope, a.element, (flags & kNullData) ? nullptr : buffer.get(), size);
    require(knownResult(r), "SetProperty answers a known code");
    if (infoResult != noErr) require(r == infoResult, "SetProperty refuses an address as GetPropertyInfo does");
}

void PropertySession::fillSetData(ByteReader& in, const Address& a, uint8_t flags, unsigned char* data, UInt32 size) {
    // Plain bytes first: a short pattern from the input, repeated.
    size_t got = 0;
    const uint8_t* pattern = in.take(in.byte() % 65, got);
    // Three pattern bytes over a size of 8 give 0 1 2 0 1 2 0 1 by index; an empty pattern gives
    // zeros. The cases below lay real structs over the front, since random bytes used as pointers
    // would crash the unit without telling anything about it.
    for (UInt32 i = 0; i < size; ++i) data[i] = got ? pattern[i % got] : 0;

    switch (a.id) {
    case kAudioUnitProperty_ClassInfo: {
        CFTypeRef object = nullptr;
        // Remainder 0 leaves the object null. The others offer a genuine state from the upstream
        // unit, a string, raw data and an empty dictionary, so both wrong types and missing keys
        // are tried.
        switch (in.byte() % 5) {
        case 1: {
            CFPropertyListRef state = nullptr;
            UInt32 n = sizeof state;
            require(AudioUnitGetProperty(upstream_, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &state,
                                         &n) == noErr,
                    "a saved state can be read");
            object = keep(state);
            break;
        }
        case 2: object = keep(CFStringCreateWithCString(nullptr, "state", kCFStringEncodingUTF8)); break;
        case 3: object = keep(CFDataCreate(nullptr, pattern, static_cast<CFIndex>(got))); break;
        case 4:
            object = keep(CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                    &kCFTypeDictionaryValueCallBacks));
            break;
        default: break;
        }
        place(data, size, object);
        break;
    }
    case kAudioUnitProperty_MakeConnection: {
        const bool connect = in.byte() % 2;
        const UInt32 output = smallOrWide(in, 200, 2);
        const UInt32 input = smallOrWide(in, 200, 2);
        // A null source unit asks for a disconnection; output and input are mostly 0 or 1.
        place(data, size, AudioUnitConnection{connect ? static_cast<AudioUnit>(upstream_) : nullptr, output, input});
        break;
    }
    case kAudioUnitProperty_SetRenderCallback: {
        static const AURenderCallback procs[] = {nullptr, &SignalSource::pull, &failingPull, &redirectingPull};
        // SignalSource::pull casts its context to a SignalSource, so the unit's own source is
        // passed; the other procs ignore it.
        place(data, size, AURenderCallbackStruct{procs[in.byte() % 4], &unit_.source()});
        break;
    }
    case kAudioUnitProperty_ContextName: {
        CFTypeRef name = nullptr;
        // 0 leaves the name null, 1 makes a string from the pattern, and 2 passes data where a
        // string belongs.
        const uint8_t choice = in.byte() % 3;
        if (choice == 1)
            name = keep(
                CFStringCreateWithBytes(nullptr, pattern, static_cast<CFIndex>(got), kCFStringEncodingUTF8, false));
        if (choice == 2) name = keep(CFDataCreate(nullptr, pattern, static_cast<CFIndex>(got)));
        place(data, size, name);
        break;
    }
    case kAudioUnitProperty_HostCallbacks: {
        HostCallbackInfo callbacks{};
        callbacks.hostUserData = this;
        if (in.byte() % 2) callbacks.beatAndTempoProc = &beatAndTempo;
        place(data, size, callbacks);
        break;
    }
    case kAudioUnitProperty_PresentPreset: {
        const uint8_t b = in.byte();
        // Small bytes give numbers from -2 to 11, so negative ones occur as well; 199, for
        // example, gives 1.
        const SInt32 number = b < 200 ? static_cast<SInt32>(b % 14) - 2 : in.value<SInt32>();
        CFStringRef name = nullptr;
        if (in.byte() % 2)
            name = static_cast<CFStringRef>(keep(
                CFStringCreateWithBytes(nullptr, pattern, static_cast<CFIndex>(got), kCFStringEncodingUTF8, false)));
        place(data, size, AUPreset{number, name});
        break;
    }
    case kAudioUnitProperty_ParameterStringFromValue:
        place(data, size, AudioUnitParameterStringFromValue{a.element, nullptr, nullptr});
        break;
    case kAudioUnitProperty_ParameterValueFromString:
        place(data, size, AudioUnitParameterValueFromString{a.element, nullptr, 0.0f});
        break;
    case kAudioUnitProperty_StreamFormat:
        if (flags & kWellFormed) {
            static const Float64 rates[] = {8000, 44100, 48000, 96000, 768000, 7999, 768001, NAN};
            AudioStreamBasicDescription f{};
            // One byte picks both fields: the low three bits the rate, the upper five the channel
            // count, 0 to 9. A byte of 18 gives 48000 and two channels.
            const uint8_t b = in.byte();
            f.mSampleRate = rates[b % 8];
            f.mFormatID = kAudioFormatLinearPCM;
            f.mFormatFlags = kAudioFormatFlagIsFloat | kAudioFormatFlagIsNonInterleaved;
            // Four bytes cover one float because non-interleaved formats count a single channel
            // per frame.
            f.mBytesPerPacket = f.mBytesPerFrame = 4;
            f.mFramesPerPacket = 1;
            f.mChannelsPerFrame = (b >> 3) % 10;
            f.mBitsPerChannel = 32;
            place(data, size, f);
        }
        break;
    default:
        // Small numbers reach the interesting values of the numeric properties.
        if ((flags & kWellFormed) && size >= 4) {
            const uint8_t b = in.byte();
            // Bytes from 200 up give powers of two from 4096 to 131072; 200 itself gives 16384.
            // The two Float64 properties take the number times 1000, so 48 becomes 48000.
            const UInt32 v = b < 200 ? b : 4096u << (b % 6);
            if (size >= 8 && (a.id == kAudioUnitProperty_SampleRate || a.id == kAudioUnitProperty_PresentationLatency))
                place(data, size, static_cast<Float64>(v) * 1000.0);
            else
                place(data, size, v);
        }
        break;
    }
}

void PropertySession::render(ByteReader& in) {
    const UInt32 limit = maxFrames();
    UInt32 frames = 0;
    switch (in.byte() % 4) {
    case 0: frames = in.byte(); break;
    case 1: frames = in.value<uint16_t>() % 2049; break;
    case 2: frames = limit + 1; break;
    // A large limit is replaced by zero frames, which keeps a single step short.
    default: frames = limit <= 8192 ? limit : 0; break;
    }
    const uint8_t flags = in.byte();
    // The result never equals the channel count: mono gets two buffers, stereo none, and three or
    // more channels get at most two.
    const int buffers = (flags & 2) ? static_cast<int>(unit_.outputChannels() + 1) % 3 : -1;
    const bool wasInitialized = initialized();
    const OSStatus r = unit_.render(frames, flags & 1, buffers);
    require(knownResult(r), "Render answers a known code");
    // This holds whatever the frame and buffer counts are, so the unit has to check its state
    // before its arguments.
    if (!wasInitialized) require(r == kAudioUnitErr_Uninitialized, "an uninitialized unit refuses to render");
    if (wasInitialized && frames > limit)
        require(r == kAudioUnitErr_TooManyFramesToProcess, "too many frames are refused");
}

void PropertySession::lifecycle(ByteReader& in) {
    OSStatus r = noErr;
    const uint8_t what = in.byte() % kLifecycleCalls;
    switch (what) {
    case kInitialize: r = AudioUnitInitialize(unit_); break;
    case kUninitialize: r = AudioUnitUninitialize(unit_); break;
    case kReset: r = AudioUnitReset(unit_, kAudioUnitScope_Global, 0); break;
    case kSetParameter:
    case kGetParameter:
    case kScheduleParameters: {
        const UInt32 id = in.byte() % 14;
        const uint8_t s = in.byte();
        const UInt32 scope = s < 200 ? 0 : s;
        if (what == kGetParameter) {
            // Starting from NAN, a call that reports success without writing the value fails the
            // finite check.
            Float32 v = NAN;
            r = AudioUnitGetParameter(unit_, id, scope, 0, &v);
            if (r == noErr) require(std::isfinite(v), "a parameter reads as a finite value");
        } else if (what == kSetParameter) {
            // Any bit pattern may arrive, NaN and infinities included; the range check at the end
            // of step sees what the unit made of it.
            r = AudioUnitSetParameter(unit_, id, scope, 0, in.value<Float32>(), 0);
        } else {
            AudioUnitParameterEvent event{};
            event.scope = scope;
            event.parameter = id;
            event.eventType = kParameterEvent_Immediate;
            event.eventValues.immediate.value = in.value<Float32>();
            r = AudioUnitScheduleParameters(unit_, &event, 1);
        }
        break;
    }
    case kAddRenderNotify:
        r = AudioUnitAddRenderNotify(unit_, &countNotification, &notifications_);
        // Sixteen slots; a full table is refused.
        if (r == memFullErr) r = noErr;
        break;
    // A registration is identified by proc and context together, so this pair must match the one
    // added. Removing what was never added is tried too.
    case kRemoveRenderNotify: r = AudioUnitRemoveRenderNotify(unit_, &countNotification, &notifications_); break;
    case kAddListener: r = AudioUnitAddPropertyListener(unit_, in.byte() % 65, &countChange, &notifications_); break;
    default:
        r = AudioUnitRemovePropertyListenerWithUserData(unit_, in.byte() % 65, &countChange, &notifications_);
        break;
    }
    require(knownResult(r), "a lifecycle call answers a known code");
}

void PropertySession::finish() {
    // Earlier calls may have left settings the unit will not initialize with; that refusal is
    // accepted and ends the run.
    if (!initialized() && AudioUnitInitialize(unit_) != noErr) return;
    const UInt32 frames = std::min<UInt32>(maxFrames(), 256);
    const OSStatus r = unit_.render(frames);
    // Success is not required, because a failing callback may still be installed.
    require(knownResult(r), "Render answers a known code");
    unit_.requireValuesInRange();
}

}  // namespace fuzz
