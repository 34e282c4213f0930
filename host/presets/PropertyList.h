#pragma once

#include <string>

#include "platform/CoreFoundation.h"

namespace velmora::host {

// XML property lists (the format macOS hosts store presets in) to and from CoreFoundation
// objects: dict, array, string, integer, real, true/false and base64 data.
// Returns a new reference; throws std::runtime_error with the reason on malformed input.
CFPropertyListRef parsePropertyList(const std::string& xml);
std::string serializePropertyList(CFPropertyListRef list);

}  // namespace velmora::host
