#include "framework/RenderNotifications.h"

namespace zam {

void RenderNotifications::Slot::write(AURenderCallback p, void* r) {
    const unsigned s = sequence.load(std::memory_order_relaxed);
    sequence.store(s + 1, std::memory_order_relaxed);
    // A reader that sees the new pair also sees the odd sequence number, or the next even one.
    std::atomic_thread_fence(std::memory_order_release);
    proc.store(p, std::memory_order_relaxed);
    refCon.store(r, std::memory_order_relaxed);
    sequence.store(s + 2, std::memory_order_release);
}

OSStatus RenderNotifications::add(AURenderCallback proc, void* refCon) {
    const std::lock_guard<std::mutex> lock(writers_);
    for (unsigned i = 0; i < kSlots; ++i) {
        if (!slots_[i].empty()) continue;
        slots_[i].write(proc, refCon);
        // Raised after the slot is written, so a render that looks at the slot finds it whole.
        if (end_.load(std::memory_order_relaxed) < i + 1) end_.store(i + 1, std::memory_order_release);
        return noErr;
    }
    return memFullErr;
}

void RenderNotifications::remove(AURenderCallback proc, void* refCon) {
    const std::lock_guard<std::mutex> lock(writers_);
    for (Slot& slot : slots_)
        if (!slot.empty() && slot.holds(proc, refCon)) slot.write(nullptr, nullptr);
    unsigned end = end_.load(std::memory_order_relaxed);
    while (end > 0 && slots_[end - 1].empty()) --end;
    end_.store(end, std::memory_order_release);
}

}  // namespace zam
