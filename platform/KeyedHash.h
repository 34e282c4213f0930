#pragma once

// Internal: the hash of CF strings and data, keyed with a secret drawn once per process, so that
// text from a file (the keys of a preset) cannot be chosen to make every key collide and turn a
// dictionary's lookups back into a scan.

#include <cstddef>
#include <cstdint>

namespace zam::platform {

// SipHash-1-3 of the bytes under this process's key.
std::uint64_t keyedHash(const void* bytes, std::size_t length);

}  // namespace zam::platform
