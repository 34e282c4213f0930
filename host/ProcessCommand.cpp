/*
 * Runs audio offline through one unit and writes the result to a file. runProcess picks an Input,
 * sets the unit up from its rate and channel count, then loops: the input fills the planar buffers
 * of PullSource, the render call makes the unit fetch that block through the callback, and the
 * result is interleaved and written. PullSource links the reading and the pulling side, so a block
 * has to be read before it is rendered.
 */
#include "host/ProcessCommand.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "client/Bundle.h"
#include "client/DemoSignal.h"
#include "client/HostUnit.h"
#include "client/UnitBuffers.h"
#include "host/AudioFiles.h"
#include "host/BundleSearch.h"
#include "host/PresetFile.h"
#include "host/UnitChoices.h"

namespace host {

using client::Bundle;
using client::check;
using client::DemoSignal;
using client::HostUnit;
using client::makeDemoSignal;
using client::UnitBuffers;

namespace {

// Where the audio comes from: a file, read block by block, or the generated demo.
class Input {
public:
    virtual ~Input() = default;
    virtual int channels() const = 0;
    virtual int sampleRate() const = 0;
    virtual int format() const = 0;
    virtual long long frames() const = 0;
    // Reads up to `frames` frames into planar buffers; returns the count read.
    virtual unsigned read(std::vector<float>* planar, unsigned frames) = 0;
};

// Accepts one or two channels, matching the two planar buffers the unit is fed from. The checks
// come after the reader is opened, since only then are its numbers known.
class FileInput : public Input {
public:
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
    // Splits interleaved samples into one buffer per channel: in stereo, frame 3 comes from
    // positions 6 (left) and 7 (right). Only the first `got` frames of planar are overwritten, and
    // planar[c] must already have room for them.
    unsigned read(std::vector<float>* planar, unsigned frames) override {
        interleaved_.resize(size_t{frames} * channels());
        const auto got = static_cast<unsigned>(reader_.read(interleaved_.data(), frames));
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
    int format() const override { return SF_FORMAT_WAV | SF_FORMAT_PCM_24; }
    long long frames() const override { return static_cast<long long>(demo_.left.size()); }
    // Copies both channels from position_ and moves it on. With 100 frames left and 512 asked for,
    // one call returns 100 and the next 0, which ends the loop in runProcess. Only the left
    // channel's size is looked at, so the right must be as long.
    unsigned read(std::vector<float>* planar, unsigned frames) override {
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
    // refCon is the PullSource given to setRenderCallback, which therefore has to stay in place
    // while the unit renders.
    static OSStatus pull(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32,
                         UInt32 frames, AudioBufferList* io) {
        auto* self = static_cast<PullSource*>(refCon);
        for (UInt32 c = 0; c < io->mNumberBuffers && c < 2; ++c) {
            // A request larger than the buffers would read past their end. A short last block
            // passes, as the buffers keep the full block size.
            if (frames > self->planar[c].size()) return kAudioUnitErr_TooManyFramesToProcess;
            std::copy_n(self->planar[c].data(), frames, static_cast<float*>(io->mBuffers[c].mData));
        }
        return noErr;
    }
};

class Progress {
public:
    // Without a terminal on stderr nothing is drawn, which keeps carriage returns out of a log.
    Progress(long long total, bool enabled) : total_(total), enabled_(enabled && isatty(STDERR_FILENO)) {}
    void update(long long done) {
        if (!enabled_ || total_ <= 0) return;
        // Redraws only when the whole percent changes. For 120000 of 320000 frames, 37.5 is cut to
        // 37, and 40 * 37 / 100 gives 14 marks followed by 26 blanks.
        const int percent = static_cast<int>(100 * done / total_);
        if (percent == last_) return;
        last_ = percent;
        const int width = 40, filled = width * percent / 100;
        std::fprintf(stderr, "\r[%.*s%*s] %3d%%", filled, "########################################",
                     width - filled, "", percent);
        std::fflush(stderr);
    }
    // last_ stays -1 until a bar is drawn, so the newline only closes a line that was begun.
    ~Progress() {
        if (enabled_ && last_ >= 0) std::fprintf(stderr, "\n");
    }

private:
    long long total_;
    bool enabled_;
    int last_ = -1;
};

}  // namespace

int runProcess(const ProcessOptions& o) {
    if (o.block < 1 || o.block > 65536) throw std::runtime_error("--block takes 1 to 65536 frames");
    // Has to come before the writer is created on the output path. The demo has no input file to
    // compare.
    if (!o.demo && sameFile(o.input, o.output))
        throw std::runtime_error("the output would overwrite the input; name another file");

    std::unique_ptr<Input> input;
    if (o.demo) input = std::make_unique<DemoInput>();
    else input = std::make_unique<FileInput>(o.input);
    const int channels = input->channels();

    const Bundle bundle = openBundle(o.bundlePath);
    HostUnit unit(bundle);
    // Formats, block limit, state and callback are all set before initialize, where a unit
    // prepares its resources for them.
    unit.setStreamFormats(input->sampleRate(), static_cast<UInt32>(channels));
    unit.setMaximumFrames(o.block);
    if (o.stateFile) restorePresetFile(unit, *o.stateFile);
    // Applied after the state file, so a preset and settings from the options act on top of what
    // it restored.
    applyChoices(unit, o.preset, o.settings);
    PullSource source;
    for (auto& p : source.planar) p.assign(o.block, 0.0f);
    unit.setRenderCallback(&PullSource::pull, &source);
    if (o.bypass) unit.setBypass(true);
    unit.initialize();

    const int format = chooseOutputFormat(o.output, o.container, o.sampleKind, input->format());
    AtomicAudioWriter writer(o.output, format, channels, input->sampleRate());

    std::vector<float> interleaved(size_t{o.block} * channels);
    UnitBuffers list;
    AudioTimeStamp timeStamp{};
    timeStamp.mFlags = kAudioTimeStampSampleTimeValid;
    // The bar is for more than ten seconds of audio: at 48000 Hz, over 480000 frames.
    Progress progress(input->frames(), !o.quiet && input->frames() > 10LL * input->sampleRate());
    long long done = 0;
    for (;;) {
        const unsigned got = input->read(source.planar, o.block);
        if (got == 0) break;
        // Renders `got` frames, not the full block, so the end gets no padding: 1000 frames with a
        // block of 512 go through as 512 and 488.
        check(list.render(unit.unit(), timeStamp, channels, got), "Render");
        for (unsigned i = 0; i < got; ++i)
            for (int c = 0; c < channels; ++c) interleaved[size_t{i} * channels + c] = list.channel(c)[i];
        writer.write(interleaved.data(), got);
        done += got;
        progress.update(done);
    }
    // Reached only once each block read has been rendered and written; an exception leaves the
    // function before the commit.
    writer.commit();
    if (!o.quiet)
        std::printf("%s: %lld frames at %d Hz, meter %.2f dB\n", o.output.c_str(), done, input->sampleRate(),
                    unit.parameter(11));
    return 0;
}

}  // namespace host
