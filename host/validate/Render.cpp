// Rendering a tone at the common rates and block sizes, the frame limit and bypass.
#include <cmath>

#include "client/Properties.h"
#include "host/validate/Support.h"
#include "host/unit/ValueText.h"

namespace velmora::host::validate {

namespace {

constexpr double kRates[] = {44100, 48000, 96000};
constexpr UInt32 kMaxFrames = 4096;  // the default a host leaves in place
// From a single frame up to the limit. 17 does not divide the total: 12288 frames make 722 full
// blocks and a last one of 14, so a block size that changes midway is covered too.
constexpr UInt32 kBlocks[] = {1, 17, 512, kMaxFrames};
// Three of the largest blocks, so that checkAudible can skip the first third, 4096 frames, and
// still have two blocks to judge.
constexpr size_t kRenderFrames = 3 * kMaxFrames;
// Well below a tone at -12 dBFS through any sane setting, well above rounding noise.
constexpr double kSilenceRms = 1e-4;

// Measures from the given index to the end. If that lies at or past the end the result is 0 rather
// than a division by zero, which callers then see as silence. Samples are widened before they are
// multiplied, so small squares keep their precision.
double rms(const std::vector<float>& v, size_t from) {
    double sum = 0;
    for (size_t i = from; i < v.size(); ++i) sum += double{v[i]} * v[i];
    return v.size() > from ? std::sqrt(sum / static_cast<double>(v.size() - from)) : 0.0;
}

// The length comes first, so that the level is judged on a complete channel, and finiteness comes
// before the level, so that a NaN is reported with its frame and not as silence.
void checkAudible(const Planar& out, size_t frames) {
    for (size_t c = 0; c < out.size(); ++c) {
        const std::string channel = "channel " + std::to_string(c);
        expect(out[c].size() == frames,
               channel + " has " + std::to_string(out[c].size()) + " frames, expected " + std::to_string(frames));
        for (size_t i = 0; i < out[c].size(); ++i)
            expect(std::isfinite(out[c][i]), channel + " frame " + std::to_string(i) + " is not finite");
        // Judged after the first block, once smoothing has settled.
        expect(rms(out[c], frames / 3) > kSilenceRms, channel + " is silent for a tone input");
    }
}

// Uses a new rig for each channel count, so no state from the mono pass reaches the stereo one.
void renders(const Bundle& bundle, double rate, UInt32 block) {
    for (const UInt32 channels : {1u, 2u}) {
        ToneRig rig(bundle, rate, channels);
        rig.initialize();
        checkAudible(rig.render(kRenderFrames, block), kRenderFrames);
    }
}

void rendersWithUnitBuffers(const Bundle& bundle) {
    ToneRig rig(bundle, 48000, 2);
    rig.initialize();
    // The last argument sends null output pointers, so the unit must put its own buffers in the
    // list; render() fails if one is still null afterwards.
    checkAudible(rig.render(kRenderFrames, 512, nullptr, false), kRenderFrames);
}

// Leaves the frame limit untouched and so also tests its default of 4096. The refused call comes
// first to show that it does not keep the next, permitted one from working.
void frameLimit(const Bundle& bundle) {
    ToneRig rig(bundle, 44100, 2);
    rig.initialize();
    expectCode(rig.renderOnce(kMaxFrames + 1), kAudioUnitErr_TooManyFramesToProcess,
               "Render of " + std::to_string(kMaxFrames + 1) + " frames");
    expectCode(rig.renderOnce(kMaxFrames), noErr, "Render of " + std::to_string(kMaxFrames) + " frames");
}

void smallerFrameLimit(const Bundle& bundle) {
    ToneRig rig(bundle, 44100, 2);
    rig.initialize();
    // A host may lower the limit on an initialized unit; the unit prepares again.
    rig.host().setMaximumFrames(512);
    expectCode(rig.renderOnce(513), kAudioUnitErr_TooManyFramesToProcess, "Render of 513 frames with a limit of 512");
    expectCode(rig.renderOnce(512), noErr, "Render of 512 frames with a limit of 512");
}

void bypassPassesInput(const Bundle& bundle) {
    for (const UInt32 channels : {1u, 2u}) {
        ToneRig rig(bundle, 48000, channels);
        // Bypass is on before Initialize, so the first block rendered is already bypassed and no
        // transition enters the comparison below.
        rig.host().setBypass(true);
        rig.initialize();
        Planar input;
        // The rig records what its callback supplied, and the samples must match it exactly. Any
        // delay or gain in the bypassed path would fail.
        const Planar out = rig.render(kRenderFrames, 512, &input);
        for (UInt32 c = 0; c < channels; ++c)
            expect(out[c] == input[c], "bypassed output differs from the input on channel " + std::to_string(c));
        // Switched off on the running unit, without a new Initialize. The next render() clears the
        // old recording, so input and output again cover the same frames. One differing sample is
        // enough to pass.
        rig.host().setBypass(false);
        const Planar processed = rig.render(kRenderFrames, 512, &input);
        expect(processed != input, "output equals input after bypass is switched off");
    }
}

}  // namespace

std::vector<Check> renderChecks() {
    std::vector<Check> out;
    // Three rates by four block sizes give 12 checks, each covering mono and stereo. The loop
    // variables are captured by copy because the checks run after the loops have ended.
    for (const double rate : kRates)
        for (const UInt32 block : kBlocks)
            out.push_back({"render a tone at " + shortNumber(rate) + " Hz in blocks of " + std::to_string(block),
                           [rate, block](const Bundle& b) { renders(b, rate, block); }});
    out.push_back({"render into the unit's own buffers", rendersWithUnitBuffers});
    out.push_back({"Render of " + std::to_string(kMaxFrames + 1) + " frames refused", frameLimit});
    out.push_back({"a lowered maximum frames per slice is honoured", smallerFrameLimit});
    out.push_back({"bypass makes the output equal the input", bypassPassesInput});
    return out;
}

}  // namespace velmora::host::validate
