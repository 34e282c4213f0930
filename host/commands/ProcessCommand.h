#pragma once

#include "host/render/ProcessOptions.h"

namespace velmora::host {

// Renders a file (or the demo signal) into an output file, or several files into --out-dir;
// returns the exit code.
int runProcess(const ProcessOptions& options);

}  // namespace velmora::host
