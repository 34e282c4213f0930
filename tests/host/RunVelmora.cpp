#include "tests/host/RunVelmora.h"

namespace hosttest {

RunResult runVelmora(const std::vector<std::string>& args) {
    std::vector<std::string> argv{VELMORA_EXECUTABLE};
    argv.insert(argv.end(), args.begin(), args.end());
    return testsupport::run(argv);
}

}  // namespace hosttest
