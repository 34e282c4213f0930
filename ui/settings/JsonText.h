#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace zam::ui {

// Parses text from outside the program (a preferences file, a downloaded manifest) in time
// linear in its length. Never throws: malformed text, invalid UTF-8 or more than maxDepth
// nested arrays and objects gives nothing. The depth bound keeps later recursive walks (dump,
// compare) off the end of the stack.
std::optional<nlohmann::json> parseJson(std::string_view text, int maxDepth = 64);

// Compact text of a value; strings that are not valid UTF-8 are repaired, never thrown on.
std::string dumpJson(const nlohmann::json& value);

}  // namespace zam::ui
