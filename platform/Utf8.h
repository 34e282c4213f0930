#pragma once

// Internal text helpers for CFString: UTF-8 is the storage form.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zam::platform::utf8 {

// The number of UTF-16 units the text needs, or nothing when it is not well-formed UTF-8
// (overlong forms, surrogates and code points above U+10FFFF are refused).
std::optional<std::size_t> utf16Length(std::string_view text);

std::string fromLatin1(std::string_view latin1);

// Fails when a code point lies above U+00FF.
std::optional<std::string> toLatin1(std::string_view text);

bool isAscii(std::string_view text);

}  // namespace zam::platform::utf8
