#pragma once

#include <string>
#include <string_view>

namespace velmora::host {

// XML 1.0 has no way to write most C0 control characters (all below U+0020 but tab, line feed
// and carriage return), nor U+FFFE and U+FFFF, not even as character references.

// True when every character of the UTF-8 text can be written in an XML 1.0 document.
bool xmlCanHold(std::string_view text);

// The text with each character XML cannot hold replaced by a visible stand-in: a C0 control
// by its Control Pictures sign (U+0001 by U+2401 "␁"), U+FFFE and U+FFFF by U+FFFD.
std::string xmlStandIn(std::string_view text);

}  // namespace velmora::host
