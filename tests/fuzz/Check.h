#pragma once

#include <cstdio>
#include <cstdlib>

namespace fuzz {

// A broken invariant is a finding: say which, then abort so that libFuzzer keeps the input.
inline void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

}  // namespace fuzz
