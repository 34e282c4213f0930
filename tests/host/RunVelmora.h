#pragma once

#include <string>
#include <vector>

#include "tests/support/Process.h"

namespace hosttest {

using testsupport::lastLine;
using testsupport::readBytes;
using testsupport::RunOptions;
using testsupport::RunResult;
using testsupport::StartedProgram;
using testsupport::TempDir;
using testsupport::writeBytes;

// Runs the built velmora with these arguments and waits for it.
RunResult runVelmora(const std::vector<std::string>& args, const RunOptions& options = {});
// Starts it without waiting; testsupport::finish waits.
StartedProgram startVelmora(const std::vector<std::string>& args, const RunOptions& options = {});

}  // namespace hosttest
