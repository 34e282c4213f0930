#pragma once

// Stand-ins for a host's Xlib handlers, installed by the tests that check the editor keeps its
// X errors to itself: each counts what reaches it. A real host's lost-connection handler ends
// the process; this one returns, and Xlib then exits.
#include <X11/Xlib.h>

#include <fstream>
#include <string>

namespace view_tests {

struct HostXHandlers {
    static inline int errors = 0;
    static inline int lostConnections = 0;
    static int error(Display*, XErrorEvent*) {
        ++errors;
        return 0;
    }
    static int lostConnection(Display*) {
        ++lostConnections;
        return 0;
    }
};

// This process's resident memory, from /proc.
inline long residentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

}  // namespace view_tests
