// Counts heap allocations and mutex locks made while `counting` is set, by interposing the C
// library's entry points in this test program (the bundle's calls resolve to these too).
#include "tests/realtime/AllocationCounter.h"

#include <pthread.h>

#include <atomic>
#include <cstddef>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace realtime {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
std::atomic<long> locks{0};
}  // namespace realtime

namespace {
void note() {
    if (realtime::counting.load(std::memory_order_relaxed)) realtime::allocations.fetch_add(1);
}
using LockFunction = int (*)(pthread_mutex_t*);
}  // namespace

extern "C" {

void* malloc(size_t n) {
    note();
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
    note();
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
    note();
    return __libc_realloc(p, n);
}
void* memalign(size_t alignment, size_t n) {
    note();
    return __libc_memalign(alignment, n);
}
void* aligned_alloc(size_t alignment, size_t n) {
    note();
    return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, size_t alignment, size_t n) {
    note();
    *out = __libc_memalign(alignment, n);
    return *out ? 0 : 12;
}
void free(void* p) { __libc_free(p); }

int pthread_mutex_lock(pthread_mutex_t* m) {
    if (realtime::counting.load(std::memory_order_relaxed)) realtime::locks.fetch_add(1);
    static const LockFunction real = reinterpret_cast<LockFunction>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    return real(m);
}

}  // extern "C"
