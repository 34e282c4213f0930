/*
 * Runs xdotool as a child process, either waiting for its exit or leaving it to run beside the
 * caller. The helpers at the end build argument lists that can be joined, so a whole gesture runs
 * as one command.
 */
#include "tests/view/Xdotool.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace view_tests {

namespace {

pid_t spawn(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"xdotool"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

}  // namespace

bool xdotool(const std::vector<std::string>& args) {
    const pid_t pid = spawn(args);
    if (pid < 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

XdotoolRun::XdotoolRun(const std::vector<std::string>& args) : pid_(spawn(args)) {}

XdotoolRun::~XdotoolRun() {
    if (pid_ > 0 && !finished()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool XdotoolRun::finished() {
    // A failed start counts as finished, but status_ stays -1, so succeeded() is false.
    if (pid_ <= 0) return true;
    // The exit status is kept because a child can be reaped only once.
    if (status_ >= 0) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    // Death by a signal is stored as 128, which marks the run as ended but not successful.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    return true;
}

std::vector<std::string> moveTo(unsigned long window, int x, int y) {
    return {"mousemove", "--window", std::to_string(window), std::to_string(x), std::to_string(y)};
}

std::vector<std::string> drag(std::vector<std::string> from, const std::vector<std::string>& to) {
    from.insert(from.end(), {"mousedown", "1"});
    from.insert(from.end(), to.begin(), to.end());
    from.insert(from.end(), {"mouseup", "1"});
    return from;
}

}  // namespace view_tests
