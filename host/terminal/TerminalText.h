#pragma once

#include <string>
#include <string_view>

namespace velmora::host {

// Text from a file (a preset's name) as it may be printed to a terminal: control characters
// would move the cursor, clear lines or change colours, so each is shown as an escape instead
// ("\n", "\r", "\t", "\x1b", "\u0085" for the C1 controls), and a backslash as "\\" so that
// what is shown tells the name apart from one that holds those escapes as text.
std::string terminalText(std::string_view utf8);

}  // namespace velmora::host
