/*
 * Runs velmora as a child process for the tests, either held open as a live session on a given
 * JACK server or run straight to its end. Both ways put the caller's arguments behind the
 * executable's path and share one way of building the environment. A live session is handed back
 * still running, and its caller ends it and collects the result through stop.
 */
#include "tests/live/LiveSession.h"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

namespace live_tests {

namespace {

test_support::RunOptions environment(const std::string& configFolder, double seconds) {
    test_support::RunOptions options;
    options.unset = {"DISPLAY", "JACK_DEFAULT_SERVER"};
    if (!configFolder.empty()) options.env = {"XDG_CONFIG_HOME=" + configFolder};
    options.seconds = seconds;
    return options;
}

}  // namespace

test_support::RunResult LiveRun::stop(int signal) {
    kill(program.pid, signal);
    return test_support::finish(program);
}

LiveRun startLive(const JackServer& server, const std::string& configFolder, const std::vector<std::string>& args) {
    std::vector<std::string> argv{VELMORA_EXECUTABLE, "live", "--no-editor", "--server", server.name()};
    argv.insert(argv.end(), args.begin(), args.end());
    LiveRun live{test_support::start(argv, environment(configFolder, 120))};
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // WNOWAIT leaves an ended child unreaped, so that finish can still collect its exit status.
    // While the child runs, WNOHANG returns 0 and si_pid stays 0.
    const auto ended = [&] {
        siginfo_t info{};
        return waitid(P_PID, static_cast<id_t>(live.program.pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
               info.si_pid != 0;
    };
    while (test_support::readBytes(*live.program.capture / "stderr").find("JACK client") == std::string::npos &&
           std::chrono::steady_clock::now() < until && !ended())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return live;
}

test_support::RunResult runVelmora(const std::vector<std::string>& args, const std::string& configFolder) {
    std::vector<std::string> argv{VELMORA_EXECUTABLE};
    argv.insert(argv.end(), args.begin(), args.end());
    return test_support::run(argv, environment(configFolder, 60));
}

}  // namespace live_tests
