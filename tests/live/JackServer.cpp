#include "tests/live/JackServer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace live_tests {

namespace {

constexpr int kSlots = 4;

// Takes the first free slot, waiting for one when every slot is busy; returns its lock.
int takeSlot(int& slot) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    for (;;) {
        for (slot = 0; slot < kSlots; ++slot) {
            const std::string path = "/tmp/velmora-live-test-" + std::to_string(slot) + ".lock";
            const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
            if (fd >= 0) close(fd);
        }
        if (std::chrono::steady_clock::now() > until) throw std::runtime_error("no free JACK test server slot");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// Asked by jack_wait in a process of its own: a client that reaches a server still setting up
// its shared memory (or a stale entry of an earlier server of that name) can fault on it.
bool answers(const std::string& server) {
    test_support::RunOptions options;
    options.seconds = 10;
    const auto check = test_support::run({"jack_wait", "-s", server, "-c"}, options);
    return check.exitCode == 0 && check.out.rfind("running", 0) == 0;  // not "not running"
}

}  // namespace

JackServer::JackServer(unsigned period, unsigned rate) {
    int slot = 0;
    slotLock_ = takeSlot(slot);
    name_ = "velmora-live-test-" + std::to_string(slot);
    // Real-time scheduling where the machine grants it (jackd falls back without it).
    test_support::RunOptions options;
    options.seconds = 900;
    started_ = test_support::start({"jackd", "-n", name_, "-d", "dummy", "-r", std::to_string(rate), "-p",
                                    std::to_string(period), "-C", "2", "-P", "2"},
                                   options);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!answers(name_)) {
        if (std::chrono::steady_clock::now() > until) {
            const auto result = stop();
            close(slotLock_);
            throw std::runtime_error("jackd did not start: " + result.err + result.out);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

JackServer::~JackServer() {
    stop();
    close(slotLock_);
}

test_support::RunResult JackServer::stop() {
    if (started_.pid <= 0) return {};
    kill(started_.pid, SIGTERM);
    auto result = test_support::finish(started_);
    started_.pid = -1;
    return result;
}

}  // namespace live_tests
