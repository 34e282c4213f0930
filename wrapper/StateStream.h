#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "wrapper/SavedState.h"

namespace velmora::wrapper {

// What a plug-in format that stores its state as one opaque stream (VST3, CLAP) keeps: the
// unit's saved state and the host's bypass switch, behind a tag and a version.
struct StreamState {
    SavedState unit;
    bool hostBypass = false;
};

// Larger streams are refused unread: the unit's own state is a few hundred bytes.
inline constexpr size_t kMaxStateStream = 64 * 1024;

std::string encodeStateStream(const StreamState& state);
// nullopt for anything but a complete stream of this format and version: another tag or
// version, a length past the end, bytes left over, or more than kMaxStateStream.
std::optional<StreamState> decodeStateStream(const std::string& bytes);

}  // namespace velmora::wrapper
