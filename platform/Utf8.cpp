/*
 * Checks and converts text between UTF-8 and Latin-1, and counts the UTF-16 units it would take.
 * utf16Length and toLatin1 walk the text by decoding at an index and stepping on by the size
 * found, so one malformed sequence makes the whole call return nothing. fromLatin1 and isAscii
 * look at single bytes and have no failing input.
 */
#include "platform/Utf8.h"

namespace zam::platform::utf8 {

namespace {

struct Decoded {
    char32_t codePoint;
    std::size_t size;
};

// Needs i < s.size(), which both callers' loop conditions ensure, as the lead byte is read
// unchecked.
std::optional<Decoded> decode(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return Decoded{lead, 1};

    std::size_t size;
    // min is the lowest code point that needs this many bytes: C0 80 decodes to 0, below 0x80, and
    // is refused as overlong.
    char32_t cp, min;
    if ((lead & 0xE0) == 0xC0) {
        size = 2;
        cp = lead & 0x1F;
        min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        size = 3;
        cp = lead & 0x0F;
        min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        size = 4;
        cp = lead & 0x07;
        min = 0x10000;
    } else
        return std::nullopt;

    // Must come before the loop, which would otherwise read past the end of a sequence cut short.
    if (i + size > s.size()) return std::nullopt;
    for (std::size_t k = 1; k < size; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    return Decoded{cp, size};
}

}  // namespace

std::optional<std::size_t> utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto d = decode(text, i);
        if (!d) return std::nullopt;
        // Code points from U+10000 up take a surrogate pair in UTF-16.
        units += d->codePoint >= 0x10000 ? 2 : 1;
        i += d->size;
    }
    return units;
}

std::string fromLatin1(std::string_view latin1) {
    std::string out;
    out.reserve(latin1.size());
    for (const char c : latin1) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else {
            // Two bytes reach every value up to 0xFF: 0xE9 becomes C3 A9.
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

std::optional<std::string> toLatin1(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto d = decode(text, i);
        if (!d || d->codePoint > 0xFF) return std::nullopt;
        out += static_cast<char>(d->codePoint);
        i += d->size;
    }
    return out;
}

bool isAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

}  // namespace zam::platform::utf8
