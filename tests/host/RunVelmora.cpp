/*
 * Puts the path of the built program in front of the caller's arguments, so the waiting and the
 * non-waiting launch hand test_support the same argv for the same arguments.
 */
#include "tests/host/RunVelmora.h"

namespace host_tests {

namespace {

std::vector<std::string> commandLine(const std::vector<std::string>& args) {
    std::vector<std::string> argv{VELMORA_EXECUTABLE};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

}  // namespace

RunResult runVelmora(const std::vector<std::string>& args, const RunOptions& options) {
    return test_support::run(commandLine(args), options);
}

StartedProgram startVelmora(const std::vector<std::string>& args, const RunOptions& options) {
    return test_support::start(commandLine(args), options);
}

}  // namespace host_tests
