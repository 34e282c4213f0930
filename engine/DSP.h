#pragma once

#include "engine/Biquad.h"
#include "engine/KernelTypes.h"
#include "engine/Params.h"

namespace velmora {

// The signal processing of one instance: input level, the HIGH and MID processors side by
// side, MODE crossfade, dry/wet mix, output level, POWER and the meter. Double precision
// inside; every parameter-derived quantity is smoothed per sample (8 ms one-pole). process()
// runs a block kernel (StagedKernel.h) built for the x86-64 baseline and for AVX2 + FMA.
class DSP {
public:
    // The block kernel for the fastest instruction set this processor has (see
    // kernel::bestIsa), or for `isa` when the processor supports it and the baseline otherwise.
    DSP();
    explicit DSP(kernel::Isa isa);
    kernel::Isa kernelIsa() const { return isa; }

    struct Channel {
        double lowState[2] = {};
        double midState[2] = {};
        double highState[2] = {};
        double shelfState = 0.0;
        double env[4] = {};             // reduction fraction per band, 0..1
        // subsonic2, subsonic1, topCut, emphasis, detectorHp; the four first-order sections
        // keep their state in [k][0] ([k][1] stays 0).
        double filterState[5][2] = {};
        double grDb = 0.0;

        // Sets every value below 1e-18 in magnitude to exactly 0.
        void flush();
    };

    void prepare(double sampleRate);
    // In place or out of place: each sample is read before its output is written.
    void process(const float* const* in, float* const* out, int channels, int frames,
                 const Params& params);
    // Channel state, meter averages and reading to zero; the next block loads its targets.
    void clearRunningState();

    // One sample of one channel through the HIGH or MID processor alone, with the current
    // smoothed values: the block kernel's per-frame steps, for probing the processors.
    double high(Channel& ch, double x);
    double mid(Channel& ch, double x);

    static double mainDb(double amount);

    float meterReading() const { return meterDb; }

    double sampleRate = 48000.0;
    double bandAttack = 0.0, airAttack = 0.0, compAttack = 0.0;
    double bandRelease = 0.0, airRelease = 0.0, compRelease = 0.0;
    double smooth = 1.0;
    double meterSmooth = 1.0;
    Biquad subsonic2, subsonic1, topCut, emphasis, detectorHp;
    Channel channels[2];
    // Smoothed values, advanced once per frame towards their block targets.
    double powerMix = 0.0;
    double modeMix = 0.0;
    double cartMix = 0.0;
    double dryGain = 0.0, wetGain = 0.0;
    double levelGain = 0.0, inGain = 0.0;
    double drive = 0.0;
    double mainGain = 0.0;
    double lowW = 0.0, midW = 0.0, highW = 0.0;
    double shelfG = 0.0;
    double inPower = 0.0, outPower = 0.0;
    float meterDb = 0.0f;
    bool first = true;

protected:
    struct Targets {
        double powerMix, modeMix, cartMix, dryGain, wetGain, levelGain, inGain, drive, mainGain,
            lowW, midW, highW, shelfG;
    };
    Targets targetsFor(const Params& params) const;
    void loadTargets(const Targets& t);
    void advanceSmoothers(const Targets& t);
    void updateMeter(bool power);
    // The steps every block takes around its frames: the targets (loaded outright on the first
    // block); smoothers and meter averages moving on when there are no channels to run; the
    // flushing of the channels' states and the meter reading.
    Targets beginBlock(const Params& params);
    void framesWithoutChannels(int frames, const Targets& targets);
    void endBlock(bool power);

private:
    bool smoothersSettled(const Targets& t) const;
    void runBlock(const float* const* in, float* const* out, bool stereo, int frames, const Targets& t);

    kernel::Isa isa;
    kernel::BlockFn block;
    kernel::Constants constants{};  // from prepare()
};

}  // namespace velmora
