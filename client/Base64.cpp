/*
 * Converts bytes to padded Base64 text and back. Both directions use one table: encoding indexes
 * it by a six-bit value and decoding searches it for a character's position, so its order fixes
 * the format.
 */
#include "client/Base64.h"

#include <cstring>

namespace velmora::client {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

std::string base64Encode(const unsigned char* data, size_t size) {
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    for (size_t i = 0; i < size; i += 3) {
        // Bytes missing from the last group count as zero, and '=' marks their places: the single
        // byte 'M' (77) becomes "TQ==".
        const unsigned v = (unsigned{data[i]} << 16) | (i + 1 < size ? unsigned{data[i + 1]} << 8 : 0u) |
                           (i + 2 < size ? unsigned{data[i + 2]} : 0u);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += i + 1 < size ? kAlphabet[(v >> 6) & 63] : '=';
        out += i + 2 < size ? kAlphabet[v & 63] : '=';
    }
    return out;
}

std::optional<std::string> base64Decode(const std::string& text) {
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    bool padding = false;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        const char* at = std::strchr(kAlphabet, c);
        // strchr also finds the table's terminating zero, hence the separate test for it. Data
        // after padding is refused.
        if (!at || c == '\0' || padding) return std::nullopt;
        buffer = (buffer << 6) | static_cast<unsigned>(at - kAlphabet);
        bits += 6;
        // A byte leaves as soon as eight bits are held; fewer left at the end are dropped.
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    return out;
}

}  // namespace velmora::client
