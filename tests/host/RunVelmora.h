#pragma once

#include <string>
#include <vector>

#include "tests/support/Process.h"

namespace host_tests {

using test_support::lastLine;
using test_support::readBytes;
using test_support::RunOptions;
using test_support::RunResult;
using test_support::StartedProgram;
using test_support::TempDir;
using test_support::writeBytes;

// Runs the built velmora with these arguments and waits for it.
RunResult runVelmora(const std::vector<std::string>& args, const RunOptions& options = {});
// Starts it without waiting; test_support::finish waits.
StartedProgram startVelmora(const std::vector<std::string>& args, const RunOptions& options = {});

}  // namespace host_tests
