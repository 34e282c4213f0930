#pragma once

#include <string>

#include "tests/support/Process.h"

namespace live_tests {

// jackd on its dummy driver under a name of its own (no other test or user session shares it),
// stopped and waited for when the object goes.
//
// The names come from a few slots, each held by a lock while its server runs: JACK keeps a
// machine-wide table of eight servers, and a server stopped while a client still holds it on
// (as the shutdown test does on purpose) leaves its entry behind, which only a later server of
// the same name takes back. Names never used again would fill the table for every JACK user.
class JackServer {
  public:
    explicit JackServer(unsigned period, unsigned rate = 48000);
    ~JackServer();
    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;

    const std::string& name() const { return name_; }
    bool running() const { return started_.pid > 0; }
    // Ends the server as its user would (SIGTERM) and waits for it.
    test_support::RunResult stop();

  private:
    int slotLock_ = -1;
    std::string name_;
    test_support::StartedProgram started_;
};

}  // namespace live_tests
