#pragma once

#include <cstdint>
#include <new>

#include "engine/kernel/KernelTypes.h"

namespace velmora::kernel {

// A State the block kernel runs on in place, inside an object that asks for no more alignment
// than malloc gives: the kernel's loads want 32 bytes, so the State lies at the first such
// address within room for it. Copies copy the State, wherever it lies in each.
class AlignedState {
  public:
    AlignedState() { new (at()) State{}; }
    AlignedState(const AlignedState& other) { new (at()) State(other.get()); }
    AlignedState& operator=(const AlignedState& other) {
        get() = other.get();
        return *this;
    }

    State& get() { return *std::launder(static_cast<State*>(at())); }
    const State& get() const { return *std::launder(static_cast<const State*>(at())); }

  private:
    void* at() const {
        const auto address = reinterpret_cast<std::uintptr_t>(bytes);
        return reinterpret_cast<void*>((address + alignof(State) - 1) & ~std::uintptr_t{alignof(State) - 1});
    }

    unsigned char bytes[sizeof(State) + alignof(State) - 1];
};

}  // namespace velmora::kernel
