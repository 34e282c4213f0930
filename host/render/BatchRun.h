#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/render/BatchPlan.h"
#include "host/render/Progress.h"

namespace velmora::host {

// Renders one job; returns its summary line, or nothing when stopped. Throws on failure.
using RenderOne = std::function<std::optional<std::string>(const RenderJob&, FileProgress&)>;

struct BatchDisplay {
    bool bar = false;         // a progress bar, when stderr is a terminal
    bool countFiles = false;  // beside the bar "3/32 files" rather than a percentage
    bool summaries = true;    // each written file's summary line on stdout
    bool nameInputs = false;  // a failure's message begins with its input's name
};

struct BatchOutcome {
    std::vector<std::string> failedInputs;  // in the order the jobs were given
    size_t written = 0;
    int signal = 0;  // the stop signal (ExitOnSignal.h) that stopped the run, else 0
};

// Runs the jobs on `threads` worker threads, each job through `render`. Failures are printed as
// they happen ("velmora: ..." on stderr) and the other jobs go on. A stop signal (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT, ...) stops the run: renders under way end at their next block and leave no
// output and no temporary file, outputs already written stay, and jobs not started are not started.
BatchOutcome runBatch(const std::vector<RenderJob>& jobs, unsigned threads, const BatchDisplay& display,
                      const RenderOne& render);

// The processors this process may run on.
unsigned availableCores();

}  // namespace velmora::host
