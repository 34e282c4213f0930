/*
 * Starts an Xvfb process for one test and ends it again. The constructor forks the server, reads
 * the display number it reports through a pipe and then points DISPLAY at it; the destructor
 * restores the variable and stops the process. A failed start leaves the name empty and a message
 * in the error text, so ready() must be checked before anything connects.
 */
#include "tests/view/VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <vector>

namespace view_tests {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kStartDeadline = std::chrono::seconds(15);
constexpr auto kStopDeadline = std::chrono::seconds(5);

// waitpid with WNOHANG returns 0 while the child runs, so this polls every 10 ms until the child
// is collected or the deadline passes.
bool reaped(pid_t pid, Clock::time_point deadline) {
    for (;;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return true;
        if (Clock::now() >= deadline) return false;
        ::poll(nullptr, 0, 10);
    }
}

}  // namespace

VirtualDisplay::VirtualDisplay(int width, int height) {
    int fds[2];
    if (pipe(fds) != 0) {
        error_ = "pipe failed";
        return;
    }
    // All strings and the argument array are built before the fork, so the child need not allocate
    // memory before exec.
    const std::string writeFd = std::to_string(fds[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> args = {"Xvfb", "-displayfd", writeFd, "-screen", "0",
                                     screen, "-nolisten",  "tcp",   "-noreset"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // The server must never outlive a test that crashes, and must not hold the test's output
        // open: a runner waits for its pipe to close, so an orphaned server would stall it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no death signal would come, so the child
        // checks that it still has the same parent.
        if (getppid() != parent) _exit(127);
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, STDIN_FILENO);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        for (int fd = STDERR_FILENO + 1; fd < 1024; ++fd)
            if (fd != fds[1]) close(fd);
        execvp("Xvfb", argv.data());
        _exit(127);
    }
    // With the parent's write end closed, a server that exits early ends the pipe, and the read
    // below stops at once and does not wait 15 seconds.
    close(fds[1]);
    if (pid_ < 0) {
        pid_ = -1;
        close(fds[0]);
        error_ = "cannot start Xvfb";
        return;
    }
    // The server writes its display number once it accepts connections.
    std::string number;
    const auto deadline = Clock::now() + kStartDeadline;
    while (Clock::now() < deadline) {
        pollfd fd{fds[0], POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (::poll(&fd, 1, static_cast<int>(left > 0 ? left : 0)) <= 0) break;
        char c = 0;
        // Read byte by byte up to the newline: "99" and a newline give the name ":99".
        if (read(fds[0], &c, 1) != 1) break;
        if (c == '\n') break;
        number.push_back(c);
    }
    close(fds[0]);
    if (number.empty()) {
        error_ = "Xvfb did not report a display in time";
        return;
    }
    name_ = ":" + number;
    if (const char* old = std::getenv("DISPLAY")) {
        previous_ = old;
        hadPrevious_ = true;
    }
    setenv("DISPLAY", name_.c_str(), 1);
}

VirtualDisplay::~VirtualDisplay() {
    if (hadPrevious_)
        setenv("DISPLAY", previous_.c_str(), 1);
    else
        unsetenv("DISPLAY");
    if (pid_ <= 0) return;
    // SIGTERM lets the server remove its lock and socket files; SIGKILL follows only if it is
    // still running after 5 seconds.
    kill(pid_, SIGTERM);
    if (!reaped(pid_, Clock::now() + kStopDeadline)) {
        kill(pid_, SIGKILL);
        reaped(pid_, Clock::now() + kStopDeadline);
    }
}

}  // namespace view_tests
