/*
 * Renders a file or the generated demo through an audio unit, one block at a time, into an output
 * that appears only when complete. Each turn of the loop reads a block into PullSource's planar
 * buffers, has the unit render, during which it fetches that block through the callback, then
 * interleaves the result and writes it. Input hides which source is used, so the loop is the same
 * for both. The unit, buffers and writer belong to one renderFile call; the FileProgress leads to
 * the tally shared with other threads.
 */
#include "host/render/RenderFile.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "client/DemoSignal.h"
#include "client/HostUnit.h"
#include "client/UnitBuffers.h"
#include "host/render/AudioFiles.h"
#include "host/render/OutputFormat.h"
#include "host/presets/PresetFile.h"
#include "host/unit/UnitChoices.h"
#include "product/Parameters.h"

namespace velmora::host {

using velmora::client::Bundle;
using velmora::client::check;
using velmora::client::DemoSignal;
using velmora::client::HostUnit;
using velmora::client::makeDemoSignal;
using velmora::client::UnitBuffers;

namespace {

// Where the audio comes from: a file, read block by block, or the generated demo.
class Input {
  public:
    // Virtual because renderFile destroys the source through a pointer to Input.
    virtual ~Input() = default;
    virtual int channels() const = 0;
    virtual int sampleRate() const = 0;
    virtual int format() const = 0;
    virtual long long frames() const = 0;
    // Reads up to `frames` frames into planar buffers; returns the count read.
    virtual unsigned read(std::vector<float>* planar, unsigned frames) = 0;
};

class FileInput : public Input {
  public:
    // Refuses unsuitable files before a unit or an output is opened. The limit of two channels
    // also keeps every later index within PullSource's two planar buffers.
    explicit FileInput(const std::string& path) : reader_(path) {
        if (reader_.channels() < 1 || reader_.channels() > 2)
            throw std::runtime_error(path + ": has " + std::to_string(reader_.channels()) +
                                     " channels; Velmora processes mono or stereo");
        if (reader_.sampleRate() < 8000 || reader_.sampleRate() > 768000)
            throw std::runtime_error(path + ": a sample rate of " + std::to_string(reader_.sampleRate()) +
                                     " Hz is outside 8000 to 768000 Hz");
    }
    int channels() const override { return reader_.channels(); }
    int sampleRate() const override { return reader_.sampleRate(); }
    int format() const override { return reader_.format(); }
    long long frames() const override { return reader_.frames(); }
    // The planar buffers must already hold `frames` samples per channel; only the interleaved
    // scratch buffer is resized here.
    unsigned read(std::vector<float>* planar, unsigned frames) override {
        interleaved_.resize(size_t{frames} * channels());
        const auto got = static_cast<unsigned>(reader_.read(interleaved_.data(), frames));
        // A file that ends before its header's count is refused whole: no output from part of it.
        if (got < frames) reader_.checkComplete();
        // Samples lie frame by frame: in a stereo file, frame 1 of the second channel is at 1 * 2
        // + 1 = 3.
        for (unsigned i = 0; i < got; ++i)
            for (int c = 0; c < channels(); ++c) planar[c][i] = interleaved_[size_t{i} * channels() + c];
        return got;
    }

  private:
    AudioReader reader_;
    std::vector<float> interleaved_;
};

class DemoInput : public Input {
  public:
    DemoInput() : demo_(makeDemoSignal()) {}
    int channels() const override { return 2; }
    int sampleRate() const override { return static_cast<int>(demo_.sampleRate); }
    // Stands in for an input file's format, so a demo whose output names no format is written as
    // 24-bit WAV.
    int format() const override { return SF_FORMAT_WAV | SF_FORMAT_PCM_24; }
    long long frames() const override { return static_cast<long long>(demo_.left.size()); }
    unsigned read(std::vector<float>* planar, unsigned frames) override {
        // The left channel's length governs both copies, so the right one must be at least as
        // long. At the end nothing is left and the count is 0, which ends the render loop.
        const size_t left = demo_.left.size() - position_;
        const auto got = static_cast<unsigned>(std::min<size_t>(frames, left));
        std::copy_n(demo_.left.begin() + position_, got, planar[0].begin());
        std::copy_n(demo_.right.begin() + position_, got, planar[1].begin());
        position_ += got;
        return got;
    }

  private:
    DemoSignal demo_;
    size_t position_ = 0;
};

// The unit pulls its input through this callback: it serves the block already read.
struct PullSource {
    std::vector<float> planar[2];
    // Static, since the unit takes a plain function pointer; the object comes back through refCon.
    static OSStatus pull(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32 frames,
                         AudioBufferList* io) {
        auto* self = static_cast<PullSource*>(refCon);
        for (UInt32 c = 0; c < io->mNumberBuffers && c < 2; ++c) {
            // The buffers hold one block of the size chosen in the options. A larger request is
            // refused rather than read past their end.
            if (frames > self->planar[c].size()) return kAudioUnitErr_TooManyFramesToProcess;
            std::copy_n(self->planar[c].data(), frames, static_cast<float*>(io->mBuffers[c].mData));
        }
        return noErr;
    }
};

}  // namespace

// The unit is discarded on return; only an exception from one of these steps matters. The order is
// that of renderFile, so the choices are tried just as they will be used.
void checkUnitChoices(const Bundle& bundle, const ProcessOptions& o, const PresetFileState* state) {
    HostUnit unit(bundle);
    if (state) restorePresetFile(unit, *state);
    applyChoices(unit, o.preset, o.settings);
}

std::optional<std::string> renderFile(const Bundle& bundle, const RenderJob& job, const ProcessOptions& o,
                                      const PresetFileState* state, FileProgress& progress) {
    std::unique_ptr<Input> input;
    if (job.input.empty())
        input = std::make_unique<DemoInput>();
    else
        input = std::make_unique<FileInput>(job.input);
    const int channels = input->channels();
    // Replaces the length estimated beforehand with the one the opened input reports.
    progress.setFrames(input->frames());

    HostUnit unit(bundle);
    // Stream formats and the maximum block size belong before initialize(), because an Audio Unit
    // allocates for them there and may refuse changes afterwards.
    unit.setStreamFormats(input->sampleRate(), static_cast<UInt32>(channels));
    unit.setMaximumFrames(o.block);
    // The saved state goes in first, so that the preset and the single settings are applied on top
    // of it.
    if (state) restorePresetFile(unit, *state);
    applyChoices(unit, o.preset, o.settings);
    PullSource source;
    // Sized once to a full block. Input::read writes into this storage without growing it, and
    // pull() takes its size as the limit.
    for (auto& p : source.planar) p.assign(o.block, 0.0f);
    // The unit gets a bare pointer to source, which must therefore stay in place for as long as
    // blocks are rendered.
    unit.setRenderCallback(&PullSource::pull, &source);
    if (o.bypass) unit.setBypass(true);
    unit.initialize();

    // Needs the opened input, whose format word fills in whatever the name and options left open.
    const int format = outputFormat(chooseOutput(job.output, o.container, o.sampleKind), input->format());
    AtomicAudioWriter writer(job.output, format, channels, input->sampleRate());

    std::vector<float> interleaved(size_t{o.block} * channels);
    UnitBuffers list;
    AudioTimeStamp timeStamp{};
    timeStamp.mFlags = kAudioTimeStampSampleTimeValid;
    long long done = 0;
    for (;;) {
        // Leaving here abandons the writer, which removes its temporary file.
        if (progress.stopRequested()) return std::nullopt;
        // The last block may be short: 1200 frames in blocks of 512 come as 512, 512 and 176, and
        // the next read returns 0. Only `got` frames are rendered and written, so the output has
        // no padding.
        const unsigned got = input->read(source.planar, o.block);
        if (got == 0) break;
        check(list.render(unit.unit(), timeStamp, channels, got), "Render");
        for (unsigned i = 0; i < got; ++i)
            for (int c = 0; c < channels; ++c) interleaved[size_t{i} * channels + c] = list.channel(c)[i];
        writer.write(interleaved.data(), got);
        done += got;
        progress.advance(got);
    }
    // Reached only once the input is used up. A stop returns earlier, and an exception from
    // reading, rendering or writing leaves the function before this call.
    writer.commit();
    char summary[64];
    // The meter is read after the last block, while the unit still exists.
    std::snprintf(summary, sizeof summary, ": %lld frames at %d Hz, meter %.2f dB", done, input->sampleRate(),
                  unit.parameter(velmora::kMeter));
    return job.output + summary;
}

}  // namespace velmora::host
