/*
 * Turns signals and notes from other threads into bytes in a pipe that the main loop can poll. The
 * pipe and the signal handlers belong to the whole process, so only one SignalWake may exist at a
 * time.
 */
#include "host/commands/SignalWake.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

namespace velmora::host {

namespace {

int wakePipe[2] = {-1, -1};
constexpr char kSignalByte = 1, kNoteByte = 2;

void onSignal(int) { [[maybe_unused]] const ssize_t n = write(wakePipe[1], &kSignalByte, 1); }

}  // namespace

SignalWake::SignalWake() {
    // Without O_NONBLOCK, drain() would hang on the empty pipe and a writer on a full one.
    if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe failed");
    struct sigaction action {};
    action.sa_handler = onSignal;
    // Calls under way go on (a client library's handshake with its server must not fail half
    // done); poll() still returns at once, and the pipe says why.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &oldInt_);
    sigaction(SIGTERM, &action, &oldTerm_);
    sigaction(SIGHUP, &action, &oldHup_);
}

SignalWake::~SignalWake() {
    // The old handlers return before the pipe closes, so a late signal cannot write to a closed
    // descriptor.
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGTERM, &oldTerm_, nullptr);
    sigaction(SIGHUP, &oldHup_, nullptr);
    close(wakePipe[0]);
    close(wakePipe[1]);
    wakePipe[0] = wakePipe[1] = -1;
}

int SignalWake::fd() const { return wakePipe[0]; }

void SignalWake::note() {
    if (wakePipe[1] >= 0) [[maybe_unused]]
        const ssize_t n = write(wakePipe[1], &kNoteByte, 1);
}

SignalWake::Woken SignalWake::drain() {
    Woken woken = Woken::Nothing;
    char bytes[64];
    // A signal outranks notes in any order: note, signal, note gives Signal.
    for (ssize_t n; (n = read(wakePipe[0], bytes, sizeof bytes)) > 0;)
        for (ssize_t i = 0; i < n; ++i)
            if (bytes[i] == kSignalByte)
                woken = Woken::Signal;
            else if (woken == Woken::Nothing)
                woken = Woken::Note;
    return woken;
}

}  // namespace velmora::host
