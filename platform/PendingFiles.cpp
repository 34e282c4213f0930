#include "platform/PendingFiles.h"

#include <fcntl.h>
#include <limits.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace zam::platform {

namespace {

// A slot's life: Free -> Filling (its owner copies the name) -> Ready; a handler borrows a Ready
// slot as Removing while it unlinks, so its owner never frees a name that is being read.
enum SlotState : int { kFree, kFilling, kReady, kRemoving };

struct Slot {
    std::atomic<int> state{kFree};
    int folder = -1;
    char name[NAME_MAX + 1] = {};
};

static_assert(std::atomic<int>::is_always_lock_free, "the signal path needs lock-free atomics");

Slot slots[kMostPendingFiles];

}  // namespace

int addPendingFile(int folderFd, const char* name) noexcept {
    const size_t length = std::strlen(name);
    if (length > NAME_MAX) return -1;
    for (int i = 0; i < kMostPendingFiles; ++i) {
        int expected = kFree;
        if (!slots[i].state.compare_exchange_strong(expected, kFilling, std::memory_order_acquire)) continue;
        slots[i].folder = folderFd;
        std::memcpy(slots[i].name, name, length + 1);
        slots[i].state.store(kReady, std::memory_order_release);
        return i;
    }
    return -1;
}

void dropPendingFile(int slot) noexcept {
    if (slot < 0 || slot >= kMostPendingFiles) return;
    for (;;) {
        int expected = kReady;
        if (slots[slot].state.compare_exchange_weak(expected, kFree, std::memory_order_acq_rel)) return;
        // A handler on another thread is unlinking this file; it never waits, so this ends.
        if (expected == kRemoving)
            sched_yield();
        else if (expected != kReady)
            return;
    }
}

void removePendingFiles() noexcept {
    for (Slot& slot : slots) {
        int expected = kReady;
        if (!slot.state.compare_exchange_strong(expected, kRemoving, std::memory_order_acq_rel)) continue;
        unlinkat(slot.folder, slot.name, 0);
        slot.state.store(kReady, std::memory_order_release);
    }
}

}  // namespace zam::platform
