/*
 * Hashes a byte range by absorbing it as 64-bit words into a four-word state seeded from the key,
 * one round per word and three to finish. The key is kept after its first use, so hashes agree
 * within a process but must not be stored or compared across processes.
 */
#include "platform/KeyedHash.h"

#include <sys/random.h>

#include <chrono>
#include <cstring>

namespace zam::platform {

namespace {

struct Key {
    std::uint64_t k0 = 0, k1 = 0;
};

Key drawKey() {
    Key key;
    if (getrandom(&key, sizeof key, 0) != static_cast<ssize_t>(sizeof key)) {
        // No entropy to be had (very early boot): the clock still keeps the key from being known.
        key.k0 = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        key.k1 = reinterpret_cast<std::uintptr_t>(&key) ^ 0x9E3779B97F4A7C15u;
    }
    return key;
}

const Key& processKey() {
    // Initialisation of a local static is thread-safe, so concurrent first callers get the same
    // key.
    static const Key key = drawKey();
    return key;
}

// Valid for b from 1 to 63; zero would shift by 64, which is undefined.
inline std::uint64_t rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

struct State {
    std::uint64_t v0, v1, v2, v3;
    void round() {
        v0 += v1;
        v1 = rotl(v1, 13);
        v1 ^= v0;
        v0 = rotl(v0, 32);
        v2 += v3;
        v3 = rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = rotl(v1, 17);
        v1 ^= v2;
        v2 = rotl(v2, 32);
    }
    void absorb(std::uint64_t m) {
        v3 ^= m;
        round();
        v0 ^= m;
    }
};

// Reading bytewise needs no alignment and ignores host byte order: 01 02 gives 0x0201. At most 8
// bytes fit.
std::uint64_t littleEndianWord(const unsigned char* p, std::size_t n) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < n; ++i) word |= std::uint64_t{p[i]} << (8 * i);
    return word;
}

}  // namespace

std::uint64_t keyedHash(const void* bytes, std::size_t length) {
    const Key& key = processKey();
    State s{key.k0 ^ 0x736f6d6570736575u, key.k1 ^ 0x646f72616e646f6du, key.k0 ^ 0x6c7967656e657261u,
            key.k1 ^ 0x7465646279746573u};
    const auto* p = static_cast<const unsigned char*>(bytes);
    std::size_t left = length;
    for (; left >= 8; p += 8, left -= 8) s.absorb(littleEndianWord(p, 8));
    // The last word is absorbed even with no bytes left. Its top byte holds the length modulo 256,
    // so inputs differing only in trailing zeros give different words.
    s.absorb(littleEndianWord(p, left) | (std::uint64_t{length & 0xFF} << 56));
    s.v2 ^= 0xFF;
    s.round();
    s.round();
    s.round();
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

}  // namespace zam::platform
