#pragma once

#include <string>
#include <string_view>

#include "vst3/abi/Base.h"

namespace velmora::vst3 {

// UTF-8 into a zero-terminated UTF-16 field of `capacity` units, cut short where it must be.
void copyText(vst3_abi::char16* field, size_t capacity, std::string_view utf8);
inline void copyText(vst3_abi::String128 field, std::string_view utf8) { copyText(field, 128, utf8); }
// Zero-terminated 8-bit field, cut short where it must be.
void copyText(char* field, size_t capacity, std::string_view text);

// A zero-terminated UTF-16 string as UTF-8, at most `capacity` units read; unpaired surrogates
// become U+FFFD.
std::string utf8Of(const vst3_abi::char16* text, size_t capacity = 128);

}  // namespace velmora::vst3
