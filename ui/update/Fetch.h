#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace zam::ui::update {

// Responses larger than this are dropped: a manifest is a few hundred bytes.
inline constexpr std::size_t kMaxManifestBytes = 1 << 20;

// The URL in normal form when it parses and its scheme is http or https; nothing otherwise.
std::optional<std::string> checkedUrl(const std::string& text);

// GETs url on a new detached thread, bypassing caches, and calls done on that thread with the
// body, or with nothing after a failure, a status outside 2xx (after following redirects), an
// empty body, a time-out or an oversized body. Returns false (and never calls done) when no
// thread started.
bool fetchDetached(std::string url, std::chrono::milliseconds timeout,
                   std::function<void(std::optional<std::string>)> done);

}  // namespace zam::ui::update
