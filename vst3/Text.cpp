/*
 * Moves text between UTF-8 and the fixed-size, zero-terminated fields of the VST3 interface. Going
 * out, the UTF-16 copyText takes one code point at a time from nextCodePoint and stores it as one
 * or two units, while the 8-bit copyText copies bytes unchanged. Coming back, utf8Of joins
 * surrogate pairs and hands each code point to appendUtf8. Input that cannot be decoded becomes
 * U+FFFD instead of an error.
 */
#include "vst3/Text.h"

#include <algorithm>

namespace velmora::vst3 {

namespace {

// The next code point of well-formed UTF-8; U+FFFD for a broken sequence (one byte consumed).
char32_t nextCodePoint(std::string_view s, size_t& at) {
    // The caller keeps `at` below s.size(); this read is unchecked.
    const auto b0 = static_cast<unsigned char>(s[at]);
    int length = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + length > s.size()) {
        ++at;
        return 0xFFFD;
    }
    // Drops the length marker from the first byte: for E2 82 AC the mask is 0x7F >> 3 = 0x0F,
    // which leaves 2, and the loop builds 0x20AC from it.
    char32_t cp = length == 1 ? b0 : b0 & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(s[at + i]);
        if ((b & 0xC0) != 0x80) {
            ++at;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    at += length;
    return cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000) ? 0xFFFD : cp;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

void copyText(vst3_abi::char16* field, size_t capacity, std::string_view utf8) {
    if (!field || capacity == 0) return;
    size_t n = 0;
    for (size_t at = 0; at < utf8.size();) {
        const char32_t cp = nextCodePoint(utf8, at);
        const size_t units = cp >= 0x10000 ? 2 : 1;
        // Keeps one unit free for the closing zero and never splits a pair: with capacity 4 and n
        // = 2, a character that needs two units is left out.
        if (n + units >= capacity) break;
        if (units == 2) {
            // U+1F600 less 0x10000 is 0xF600, which gives the pair D83D DE00.
            field[n++] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            field[n++] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            field[n++] = static_cast<char16_t>(cp);
        }
    }
    field[n] = 0;
}

void copyText(char* field, size_t capacity, std::string_view text) {
    if (!field || capacity == 0) return;
    const size_t n = std::min(text.size(), capacity - 1);
    std::copy_n(text.data(), n, field);
    field[n] = '\0';
}

std::string utf8Of(const vst3_abi::char16* text, size_t capacity) {
    std::string out;
    if (!text) return out;
    for (size_t i = 0; i < capacity && text[i]; ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < capacity && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
        }
        appendUtf8(out, cp);
    }
    return out;
}

}  // namespace velmora::vst3
