// Stream formats a host offers: the ones an effect must take and the ones it must refuse.
#include <cstring>

#include "client/Properties.h"
#include "host/validate/Support.h"
#include "host/unit/ValueText.h"

namespace velmora::host::validate {

namespace {

struct Accepted {
    double rate;
    UInt32 channels;
};

// Each rate comes with one and with two channels. describe() calls a count other than 1 "stereo",
// so a wider entry would need a new word there.
constexpr Accepted kAccepted[] = {
    {44100, 1}, {48000, 1}, {96000, 1}, {44100, 2}, {48000, 2}, {96000, 2},
};

// make is a plain function pointer, so the lambdas in the table must capture nothing. The format
// is built when the check runs, not when the table is.
struct Refused {
    const char* name;
    AudioStreamBasicDescription (*make)();
};

const Refused kRefused[] = {
    {"interleaved samples",
     [] {
         // Clearing the flag alone would leave the byte counts of a single channel. An interleaved
         // stereo frame holds both samples, 2 x 4 = 8 bytes, so the description agrees with itself
         // and the layout alone is left to refuse.
         auto f = floatFormat(44100, 2);
         f.mFormatFlags &= ~kAudioFormatFlagIsNonInterleaved;
         f.mBytesPerPacket = f.mBytesPerFrame = 8;
         return f;
     }},
    {"16-bit integer samples",
     [] {
         auto f = floatFormat(44100, 2);
         // Assigned rather than or-ed, so the float flag goes. The layout stays non-interleaved,
         // which is why one frame is 2 bytes and not 4.
         f.mFormatFlags = kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsPacked | kAudioFormatFlagIsNonInterleaved;
         f.mBytesPerPacket = f.mBytesPerFrame = 2;
         f.mBitsPerChannel = 16;
         return f;
     }},
    {"9 channels", [] { return floatFormat(44100, 9); }},
    {"3 channels", [] { return floatFormat(44100, 3); }},
    {"7999 Hz", [] { return floatFormat(7999, 2); }},
    {"768001 Hz", [] { return floatFormat(768001, 2); }},
};

std::string describe(double rate, UInt32 channels) {
    return (channels == 1 ? "mono " : "stereo ") + shortNumber(rate) + " Hz";
}

// Compares all bytes, the reserved field included, so a unit must hand back exactly what
// floatFormat builds and not merely an equivalent format.
bool same(const AudioStreamBasicDescription& a, const AudioStreamBasicDescription& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Reads a fresh unit before anything is set on it. Other checks lean on this default, such as the
// one that sets only an output rate and counts on a 44100 Hz input.
void defaults(const Bundle& bundle) {
    HostUnit unit(bundle);
    for (const AudioUnitScope scope : {kAudioUnitScope_Input, kAudioUnitScope_Output}) {
        AudioStreamBasicDescription f{};
        expectCode(getProperty(unit.unit(), kAudioUnitProperty_StreamFormat, scope, 0, f), noErr, "StreamFormat");
        expect(same(f, floatFormat(44100, 2)),
               "the default format is not 44100 Hz stereo 32-bit float non-interleaved");
    }
}

// Sets the input first and then the output. Between the two passes the buses may disagree, for
// instance 96000 Hz mono in against the default 44100 Hz stereo out, and the unit must still take
// each format by itself.
void accepts(const Bundle& bundle, const Accepted& a) {
    HostUnit unit(bundle);
    const auto wanted = floatFormat(a.rate, a.channels);
    for (const AudioUnitScope scope : {kAudioUnitScope_Input, kAudioUnitScope_Output}) {
        expectCode(setProperty(unit.unit(), kAudioUnitProperty_StreamFormat, scope, 0, wanted), noErr,
                   "StreamFormat " + describe(a.rate, a.channels));
        AudioStreamBasicDescription got{};
        expectCode(getProperty(unit.unit(), kAudioUnitProperty_StreamFormat, scope, 0, got), noErr, "StreamFormat");
        expect(same(got, wanted), "StreamFormat does not read back as set");
        Float64 rate = 0;
        expectCode(getProperty(unit.unit(), kAudioUnitProperty_SampleRate, scope, 0, rate), noErr, "SampleRate");
        // Exact comparison is fine here, since the rates in the table are whole numbers that a
        // double holds without rounding.
        expect(rate == a.rate, "SampleRate reads " + shortNumber(rate));
    }
    expectCode(AudioUnitInitialize(unit.unit()), noErr, "Initialize at " + describe(a.rate, a.channels));
}

// Wants the right error code and no side effect: the format is read before and after the attempt,
// and both readings must match byte for byte.
void refuses(const Bundle& bundle, const Refused& r) {
    HostUnit unit(bundle);
    for (const AudioUnitScope scope : {kAudioUnitScope_Input, kAudioUnitScope_Output}) {
        AudioStreamBasicDescription before{}, after{};
        check(getProperty(unit.unit(), kAudioUnitProperty_StreamFormat, scope, 0, before), "StreamFormat");
        expectCode(setProperty(unit.unit(), kAudioUnitProperty_StreamFormat, scope, 0, r.make()),
                   kAudioUnitErr_FormatNotSupported,
                   std::string(scope == kAudioUnitScope_Input ? "input" : "output") + " StreamFormat with " + r.name);
        check(getProperty(unit.unit(), kAudioUnitProperty_StreamFormat, scope, 0, after), "StreamFormat");
        expect(same(before, after), "a refused format changed the bus format");
    }
}

}  // namespace

std::vector<Check> formatChecks() {
    std::vector<Check> out{{"default formats are 44100 Hz stereo 32-bit float", defaults}};
    for (const Accepted& a : kAccepted)
        out.push_back({"format accepted: " + describe(a.rate, a.channels), [a](const Bundle& b) { accepts(b, a); }});
    // The lambda keeps a reference to the table entry, which is valid because kRefused has static
    // storage. An entry from a local table would have to be captured by copy, as the accepted
    // formats are.
    for (const Refused& r : kRefused)
        out.push_back({std::string("format refused: ") + r.name, [&r](const Bundle& b) { refuses(b, r); }});
    return out;
}

}  // namespace velmora::host::validate
