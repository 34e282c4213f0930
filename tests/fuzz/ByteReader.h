#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fuzz {

// Reads fuzz input from the front; an exhausted input reads as zeros, so every input decodes.
class ByteReader {
  public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool empty() const { return at_ >= size_; }
    size_t remaining() const { return empty() ? 0 : size_ - at_; }

    uint8_t byte() { return empty() ? 0 : data_[at_++]; }

    template <typename T>
    T value() {
        T v{};
        uint8_t bytes[sizeof(T)] = {};
        for (uint8_t& b : bytes) b = byte();
        std::memcpy(&v, bytes, sizeof v);
        return v;
    }

    // Up to n bytes; fewer when the input ends.
    const uint8_t* take(size_t n, size_t& got) {
        got = n < remaining() ? n : remaining();
        const uint8_t* p = data_ + at_;
        at_ += got;
        return p;
    }

    const uint8_t* rest(size_t& got) { return take(remaining(), got); }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

}  // namespace fuzz
