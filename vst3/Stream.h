#pragma once

#include <optional>
#include <string>

#include "vst3/abi/Base.h"

namespace velmora::vst3 {

// The rest of a host's stream, or nullopt when it fails or holds more than `limit` bytes.
std::optional<std::string> readAll(vst3_abi::IBStream* stream, size_t limit);
// Writes all of `bytes`; false when the stream takes fewer.
bool writeAll(vst3_abi::IBStream* stream, const std::string& bytes);

}  // namespace velmora::vst3
