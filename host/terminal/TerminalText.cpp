/*
 * Copies text byte by byte into a new string, swapping control characters and backslashes for
 * visible escapes and passing other UTF-8 bytes through unchanged.
 */
#include "host/terminal/TerminalText.h"

#include <cstdio>

namespace velmora::host {

std::string terminalText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        char escape[8];
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            out += escape;
        } else if (c == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) < 0xA0) {
            // U+0080 to U+009F, the C1 controls: C2 80 to C2 9F.
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(text[at + 1]));
            out += escape;
            ++at;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace velmora::host
