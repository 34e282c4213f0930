#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace velmora::clap {

// The editor's edits on their way from the main thread to the host's parameter events, which
// only process and flush may send: one writer, one reader, no locks, no allocation. An edit that
// finds the queue full is dropped; the host reads the value again when it asks.
class EditQueue {
  public:
    struct Edit {
        enum class Kind : uint8_t { Begin, Value, End } kind = Kind::Value;
        uint32_t id = 0;
        double value = 0;
    };

    bool push(const Edit& e) {
        const uint32_t w = write_.load(std::memory_order_relaxed);
        if (w - read_.load(std::memory_order_acquire) == kCapacity) return false;
        edits_[w % kCapacity] = e;
        write_.store(w + 1, std::memory_order_release);
        return true;
    }

    // Whether an edit waits to be popped; for the reader.
    bool waiting() const { return read_.load(std::memory_order_relaxed) != write_.load(std::memory_order_acquire); }

    bool pop(Edit& e) {
        const uint32_t r = read_.load(std::memory_order_relaxed);
        if (r == write_.load(std::memory_order_acquire)) return false;
        e = edits_[r % kCapacity];
        read_.store(r + 1, std::memory_order_release);
        return true;
    }

  private:
    static constexpr uint32_t kCapacity = 256;
    std::array<Edit, kCapacity> edits_{};
    std::atomic<uint32_t> write_{0}, read_{0};
};

}  // namespace velmora::clap
