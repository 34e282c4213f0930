/*
 * The check and the replacement walk the UTF-8 text with the same two byte tests, so a text
 * xmlCanHold accepts comes back from xmlStandIn unchanged.
 */
#include "host/presets/XmlChars.h"

namespace velmora::host {

namespace {

bool forbiddenControl(unsigned char c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; }

// U+FFFE and U+FFFF in UTF-8: EF BF BE, EF BF BF.
bool nonCharacterAt(std::string_view text, std::size_t at) {
    // The bound comes first, so a sequence cut off at the end of the text is not read past. The
    // mask drops the lowest bit, so BE and BF both compare equal to BE.
    return at + 2 < text.size() && static_cast<unsigned char>(text[at]) == 0xEF &&
           static_cast<unsigned char>(text[at + 1]) == 0xBF &&
           (static_cast<unsigned char>(text[at + 2]) & 0xFE) == 0xBE;
}

}  // namespace

bool xmlCanHold(std::string_view text) {
    for (std::size_t at = 0; at < text.size(); ++at)
        if (forbiddenControl(static_cast<unsigned char>(text[at])) || nonCharacterAt(text, at)) return false;
    return true;
}

std::string xmlStandIn(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (forbiddenControl(c)) {
            // U+2400 + c: E2 90 80+c.
            out += "\xE2\x90";
            out += static_cast<char>(0x80 + c);
        } else if (nonCharacterAt(text, at)) {
            out += "\xEF\xBF\xBD";
            // Skips two bytes here and the third in the loop's own step.
            at += 2;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace velmora::host
