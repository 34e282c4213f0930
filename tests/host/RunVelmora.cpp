#include "tests/host/RunVelmora.h"

namespace hosttest {

namespace {

std::vector<std::string> commandLine(const std::vector<std::string>& args) {
    std::vector<std::string> argv{VELMORA_EXECUTABLE};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

}  // namespace

RunResult runVelmora(const std::vector<std::string>& args, const RunOptions& options) {
    return testsupport::run(commandLine(args), options);
}

StartedProgram startVelmora(const std::vector<std::string>& args, const RunOptions& options) {
    return testsupport::start(commandLine(args), options);
}

}  // namespace hosttest
