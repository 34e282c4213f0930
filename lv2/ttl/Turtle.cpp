/*
 * Formats single Turtle terms as strings, for callers to stream between their own punctuation.
 */
#include "lv2/ttl/Turtle.h"

#include <charconv>
#include <cstdio>

#include "lv2/PortPlan.h"

namespace velmora::lv2::turtle {

std::string quote(const std::string& text) {
    std::string s = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') s += '\\';
        // A short quoted literal may not hold a raw line break.
        if (c == '\n') {
            s += "\\n";
            continue;
        }
        s += c;
    }
    return s + "\"";
}

std::string decimal(float value) {
    char buffer[64];
    // The fixed format rules out exponents, and even the longest float written so fits in 64
    // characters.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string s(buffer, r.ptr);
    // A whole number such as 1 comes out as "1", which Turtle would read as an integer.
    if (s.find('.') == std::string::npos) s += ".0";
    return s;
}

std::string iri(const std::string& uri) { return "<" + uri + ">"; }

std::string slug(const std::string& name) { return symbolFor(name); }

}  // namespace velmora::lv2::turtle
