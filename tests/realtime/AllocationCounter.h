#pragma once

#include <dlfcn.h>

#include <atomic>

namespace realtime {

extern std::atomic<bool> counting;
extern std::atomic<long> allocations;
extern std::atomic<long> locks;

// Counts what the enclosed calls allocate and lock.
struct CountingScope {
    CountingScope() {
        allocations = 0;
        locks = 0;
        counting = true;
    }
    ~CountingScope() { counting = false; }
};

}  // namespace realtime
