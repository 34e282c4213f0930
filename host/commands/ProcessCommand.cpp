/*
 * Renders audio files through the unit, one at a time or as a batch into a folder. runProcess
 * checks the numeric options and picks runSingle or runMany; each turns the file names into
 * RenderJobs and passes them to runBatch with a callback that renders one job. Bundle, options and
 * parsed state are shared by all jobs and must outlive the batch.
 */
#include "host/commands/ProcessCommand.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "host/render/AudioFiles.h"
#include "host/render/BatchPlan.h"
#include "host/render/BatchRun.h"
#include "host/unit/BundleSearch.h"
#include "host/render/OutputFormat.h"
#include "host/render/RenderFile.h"
#include "platform/PendingFiles.h"

namespace velmora::host {

namespace {

namespace fs = std::filesystem;

// A single render shows its bar only when it lasts long enough to be worth watching.
constexpr long long kSecondsWorthABar = 10;

// The --state file is read once for the whole run: its one parsed state, read-only from then on,
// is restored into every file's unit.
std::optional<PresetFileState> stateOf(const ProcessOptions& o) {
    if (!o.stateFile) return std::nullopt;
    return loadPresetFile(*o.stateFile);
}

// The pointer leads into the caller's optional, which must stay alive and unchanged while it is
// used.
const PresetFileState* pointerTo(const std::optional<PresetFileState>& state) { return state ? &*state : nullptr; }

RenderOne renderWith(const velmora::client::Bundle& bundle, const ProcessOptions& o, const PresetFileState* state) {
    // Bundle and options are captured by reference, the state as a pointer, so the callback is
    // good only while the caller's objects live.
    return [&bundle, &o, state](const RenderJob& job, FileProgress& progress) {
        return renderFile(bundle, job, o, state, progress);
    };
}

// Follows the shell's convention for a program ended by a signal: SIGINT, number 2, gives 130.
int interruptedStatus(const BatchOutcome& outcome) { return 128 + outcome.signal; }

int runSingle(const ProcessOptions& o) {
    RenderJob job;
    if (o.demo) {
        if (o.files.empty()) throw std::runtime_error("name the output file for --demo");
        if (o.files.size() > 1) throw std::runtime_error("--demo takes only the output file");
        job.output = o.files[0];
    } else {
        if (o.files.size() < 2)
            throw std::runtime_error("name an input and an output file, or --demo and an output file");
        if (o.files.size() > 2)
            throw std::runtime_error("name one input and one output file, or several inputs and --out-dir DIR");
        job.input = o.files[0];
        job.output = o.files[1];
    }
    if (!o.demo && sameFile(job.input, job.output))
        throw std::runtime_error("the output would overwrite the input; name another file");
    chooseOutput(job.output, o.container, o.sampleKind);

    bool longRender = false;
    if (!o.demo) {
        try {
            const AudioReader header(job.input);
            job.expectedFrames = header.frames();
            // At 48000 Hz the bar needs more than 480000 frames; a file of exactly ten seconds
            // goes without.
            longRender = header.frames() > kSecondsWorthABar * header.sampleRate();
        } catch (const std::exception&) {
            // The render itself reports what is wrong with the input.
        }
    }
    const velmora::client::Bundle bundle = openBundle(o.bundlePath);
    const std::optional<PresetFileState> state = stateOf(o);
    const BatchDisplay display{!o.quiet && longRender, false, !o.quiet, false};
    const BatchOutcome outcome = runBatch({job}, 1, display, renderWith(bundle, o, pointerTo(state)));
    // Checked before the failures, so an interrupted run reports its signal even if the file
    // failed too.
    if (outcome.signal) return interruptedStatus(outcome);
    return outcome.failedInputs.empty() ? 0 : 1;
}

int runMany(const ProcessOptions& o) {
    if (o.demo) throw std::runtime_error("--demo writes one file; name it instead of --out-dir");
    if (o.files.empty()) throw std::runtime_error("name the input files to write into " + *o.outDir);
    std::vector<RenderJob> jobs = planBatch(o.files, *o.outDir, o.container, o.sampleKind);

    const velmora::client::Bundle bundle = openBundle(o.bundlePath);
    const std::optional<PresetFileState> state = stateOf(o);
    // Done before the folder is created and any render starts, so choices refused here leave
    // nothing behind on disk.
    checkUnitChoices(bundle, o, pointerTo(state));
    std::error_code ec;
    if (!fs::is_directory(*o.outDir, ec)) {
        if (fs::exists(*o.outDir, ec)) throw std::runtime_error(*o.outDir + ": not a folder");
        // create_directories also returns false, with no error set, when the folder already
        // exists, perhaps made by another program since the check above. Only false together with
        // an error is a failure.
        if (!fs::create_directories(*o.outDir, ec) && ec)
            throw std::runtime_error(*o.outDir + ": cannot create the folder (" + ec.message() + ")");
    }

    for (RenderJob& job : jobs) job.expectedFrames = expectedFrames(job.input);
    // Each render holds one temporary file, and the process keeps track of only so many at once.
    const unsigned threads = std::min<unsigned>(o.jobs ? static_cast<unsigned>(*o.jobs) : availableCores(),
                                                zam::platform::kMostPendingFiles);
    const BatchDisplay display{!o.quiet, true, !o.quiet, true};
    const BatchOutcome outcome = runBatch(jobs, threads, display, renderWith(bundle, o, pointerTo(state)));

    if (outcome.signal) {
        std::fprintf(stderr, "velmora: stopped after writing %zu of %zu files; no file is left half-written\n",
                     outcome.written, jobs.size());
        return interruptedStatus(outcome);
    }
    if (outcome.failedInputs.empty()) return 0;
    std::string names;
    // Each name brings its own leading newline, which puts the list below the colon of the
    // message.
    for (const std::string& input : outcome.failedInputs) names += "\n  " + input;
    std::fprintf(stderr, "velmora: %zu of %zu files failed, the others were written:%s\n", outcome.failedInputs.size(),
                 jobs.size(), names.c_str());
    return 1;
}

}  // namespace

int runProcess(const ProcessOptions& o) {
    if (o.block < 1 || o.block > 65536) throw std::runtime_error("--block takes 1 to 65536 frames");
    if (o.jobs && *o.jobs < 1) throw std::runtime_error("-j takes 1 or more threads");
    // The presence of --out-dir alone decides, so even a single input goes through the batch path
    // with it.
    return o.outDir ? runMany(o) : runSingle(o);
}

}  // namespace velmora::host
