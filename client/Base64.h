#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace velmora::client {

// Binary data as text, the way property lists and LV2 presets carry saved states.
std::string base64Encode(const unsigned char* data, std::size_t size);
// Whitespace is skipped; anything else outside the alphabet makes it nullopt.
std::optional<std::string> base64Decode(const std::string& text);

}  // namespace velmora::client
