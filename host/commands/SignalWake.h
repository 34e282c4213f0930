#pragma once

#include <signal.h>

namespace velmora::host {

// Ctrl+C, SIGTERM and SIGHUP, and notes from other threads, wake the main loop through a pipe:
// the only thing a signal handler (or a thread that may not block) can safely do. While one
// exists, those signals end the loop instead of the program.
class SignalWake {
  public:
    enum class Woken { Nothing, Signal, Note };

    SignalWake();  // throws std::runtime_error
    ~SignalWake();
    SignalWake(const SignalWake&) = delete;
    SignalWake& operator=(const SignalWake&) = delete;

    int fd() const;
    // Async-signal-safe: for threads that only want the loop to look again.
    static void note();
    // Empties the pipe: whether a stop signal came, or only notes.
    Woken drain();

  private:
    struct sigaction oldInt_ {};
    struct sigaction oldTerm_ {};
    struct sigaction oldHup_ {};
};

}  // namespace velmora::host
