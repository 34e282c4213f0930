#pragma once

#include <string>
#include <vector>

#include "tests/live/JackServer.h"
#include "tests/support/Process.h"

namespace live_tests {

// `velmora live` started headless (no DISPLAY) on a private server, with its config folder in
// a folder of the test's own.
struct LiveRun {
    test_support::StartedProgram program;
    // Asks it to stop with `signal` and waits for it.
    test_support::RunResult stop(int signal);
};

// Returns once it says that it runs (its ports active and connected), or has ended.
LiveRun startLive(const JackServer& server, const std::string& configFolder, const std::vector<std::string>& args);
// The built velmora, run to its end.
test_support::RunResult runVelmora(const std::vector<std::string>& args, const std::string& configFolder = "");

}  // namespace live_tests
