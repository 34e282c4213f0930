/*
 * Copies a CFString's UTF-8 text into a std::string, straight from its internal pointer when there
 * is one and through a conversion buffer otherwise.
 */
#pragma once

#include <string>

#include "platform/CFString.h"

namespace zam::platform {

// A string's UTF-8 text as a std::string; empty for null.
inline std::string utf8(CFStringRef s) {
    if (!s) return {};
    if (const char* direct = CFStringGetCStringPtr(s, kCFStringEncodingUTF8)) return direct;
    const CFIndex capacity = CFStringGetMaximumSizeForEncoding(CFStringGetLength(s), kCFStringEncodingUTF8) + 1;
    std::string buffer(static_cast<std::size_t>(capacity), '\0');
    if (!CFStringGetCString(s, buffer.data(), capacity, kCFStringEncodingUTF8)) return {};
    // The capacity is a worst case, so cut back to the terminator.
    buffer.resize(std::char_traits<char>::length(buffer.c_str()));
    return buffer;
}

}  // namespace zam::platform
