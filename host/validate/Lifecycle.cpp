// Opening, closing, Initialize and Uninitialize as a host's session does them.
#include "client/Properties.h"
#include "host/validate/Support.h"

namespace velmora::host::validate {

namespace {

constexpr int kOpenCloseRounds = 50;
constexpr int kInitializeRounds = 20;

// The unit is declared inside the loop, so its destructor runs at the end of each round and two
// instances from this check never overlap.
void openAndClose(const Bundle& bundle) {
    for (int i = 0; i < kOpenCloseRounds; ++i) {
        // Each instance must answer at once and release everything on Close.
        HostUnit unit(bundle);
        (void)unit.parameters();
        (void)presentPreset(unit.unit());
    }
}

void initializeCycles(const Bundle& bundle) {
    for (const UInt32 channels : {1u, 2u}) {
        HostUnit unit(bundle);
        // Formats go in before the first Initialize, because a unit must answer
        // kAudioUnitErr_Initialized to a format change once it is initialized.
        unit.setStreamFormats(44100, channels);
        for (int i = 0; i < kInitializeRounds; ++i) {
            expectCode(AudioUnitInitialize(unit.unit()), noErr, "Initialize (" + std::to_string(channels) + " ch)");
            expectCode(AudioUnitUninitialize(unit.unit()), noErr, "Uninitialize");
        }
        // A second Initialize without Uninitialize prepares again.
        expectCode(AudioUnitInitialize(unit.unit()), noErr, "Initialize");
        // The unit is still initialized when it goes out of scope here, so its destructor runs in
        // that state as well.
        expectCode(AudioUnitInitialize(unit.unit()), noErr, "a second Initialize");
    }
}

// Each bus must take its own format without complaint, since a host can set only one at a time.
// The mismatch is judged at Initialize, when both are known. The input is set explicitly so that
// the pair does not depend on the default.
void refusesTwoInOneOut(const Bundle& bundle) {
    HostUnit unit(bundle);
    expectCode(
        setProperty(unit.unit(), kAudioUnitProperty_StreamFormat, kAudioUnitScope_Input, 0, floatFormat(44100, 2)),
        noErr, "input StreamFormat of 2 channels");
    expectCode(
        setProperty(unit.unit(), kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, floatFormat(44100, 1)),
        noErr, "output StreamFormat of 1 channel");
    expectCode(AudioUnitInitialize(unit.unit()), kAudioUnitErr_FormatNotSupported, "Initialize with 2 in / 1 out");
}

// Only the output is set; the input stays at its default of 44100 Hz stereo. Both sides then have
// 2 channels, and the rate is the one thing left to refuse.
void refusesDifferentRates(const Bundle& bundle) {
    HostUnit unit(bundle);
    expectCode(
        setProperty(unit.unit(), kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, floatFormat(48000, 2)),
        noErr, "output StreamFormat at 48000 Hz");
    expectCode(AudioUnitInitialize(unit.unit()), kAudioUnitErr_FormatNotSupported,
               "Initialize with a 44100 Hz input and a 48000 Hz output");
}

// Walks one unit through three phases in order: the same format again, real changes while
// initialized, then a change after Uninitialize. The first call expects the default format to be
// in place, so nothing may alter the formats before it.
void formatsFixedWhileInitialized(const Bundle& bundle) {
    HostUnit unit(bundle);
    unit.initialize();
    const AudioUnit u = unit.unit();
    expectCode(setProperty(u, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, floatFormat(44100, 2)), noErr,
               "setting the present format again while initialized");
    expectCode(setProperty(u, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, floatFormat(48000, 2)),
               kAudioUnitErr_Initialized, "changing the output format while initialized");
    // SampleRate is a second way to change a bus format, so it must be locked too. The literal is
    // a double because the property holds a Float64.
    expectCode(setProperty(u, kAudioUnitProperty_SampleRate, kAudioUnitScope_Input, 0, 96000.0),
               kAudioUnitErr_Initialized, "changing the input SampleRate while initialized");
    UInt32 size = 0;
    // Starts as true so that a call which returns noErr without filling it in fails the test
    // below.
    Boolean writable = true;
    expectCode(
        AudioUnitGetPropertyInfo(u, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &size, &writable),
        noErr, "StreamFormat info");
    expect(!writable, "StreamFormat is reported writable while initialized");
    expectCode(AudioUnitUninitialize(u), noErr, "Uninitialize");
    // The very change refused above must now succeed, which shows that the refusal came from the
    // initialized state and not from the format.
    expectCode(setProperty(u, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, floatFormat(48000, 2)), noErr,
               "changing the output format after Uninitialize");
}

// Reset must succeed in both states; a host may call it before the unit has prepared anything to
// clear.
void resetAnyTime(const Bundle& bundle) {
    HostUnit unit(bundle);
    expectCode(AudioUnitReset(unit.unit(), kAudioUnitScope_Global, 0), noErr, "Reset before Initialize");
    unit.initialize();
    expectCode(AudioUnitReset(unit.unit(), kAudioUnitScope_Global, 0), noErr, "Reset after Initialize");
}

}  // namespace

std::vector<Check> lifecycleChecks() {
    // The round counts appear in the check names, so changing a constant also changes the name
    // that is reported.
    return {
        {"open and close " + std::to_string(kOpenCloseRounds) + " times", openAndClose},
        {"initialize and uninitialize " + std::to_string(kInitializeRounds) + " times, mono and stereo",
         initializeCycles},
        {"Initialize refuses 2 in / 1 out", refusesTwoInOneOut},
        {"Initialize refuses different input and output rates", refusesDifferentRates},
        {"formats cannot change while initialized", formatsFixedWhileInitialized},
        {"Reset before and after Initialize", resetAnyTime},
    };
}

}  // namespace velmora::host::validate
