#pragma once

// Flush-to-zero and denormals-are-zero for the scope of a render call: denormal arithmetic
// is many times slower on most processors and inaudible.

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace zam::platform {

#if defined(__x86_64__) || defined(__i386__)

using FloatingPointMode = unsigned int;
inline constexpr FloatingPointMode kFlushToZero = 1u << 15;      // MXCSR.FTZ
inline constexpr FloatingPointMode kDenormalsAreZero = 1u << 6;  // MXCSR.DAZ
inline FloatingPointMode floatingPointMode() { return _mm_getcsr(); }
inline void setFloatingPointMode(FloatingPointMode mode) { _mm_setcsr(mode); }

#elif defined(__aarch64__)

using FloatingPointMode = std::uint64_t;
inline constexpr FloatingPointMode kFlushToZero = 1u << 24;  // FPCR.FZ: inputs and results
inline constexpr FloatingPointMode kDenormalsAreZero = 0;
inline FloatingPointMode floatingPointMode() {
    std::uint64_t fpcr;
    asm volatile("mrs %0, fpcr" : "=r"(fpcr));
    return fpcr;
}
inline void setFloatingPointMode(FloatingPointMode mode) { asm volatile("msr fpcr, %0" : : "r"(mode)); }

#else
#error "no flush-to-zero control for this processor"
#endif

inline bool flushToZeroEnabled() { return (floatingPointMode() & kFlushToZero) != 0; }

inline bool denormalsAreZeroEnabled() {
    return (floatingPointMode() & (kFlushToZero | kDenormalsAreZero)) == (kFlushToZero | kDenormalsAreZero);
}

// Switches both modes on for its lifetime and then puts back the mode it found.
class DenormalGuard {
  public:
    DenormalGuard() : saved_(floatingPointMode()) { setFloatingPointMode(saved_ | kFlushToZero | kDenormalsAreZero); }
    ~DenormalGuard() { setFloatingPointMode(saved_); }
    DenormalGuard(const DenormalGuard&) = delete;
    DenormalGuard& operator=(const DenormalGuard&) = delete;

  private:
    FloatingPointMode saved_;
};

}  // namespace zam::platform
