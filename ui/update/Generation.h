#pragma once

#include <atomic>

namespace zam::ui::update {

// Number of update checks completed in this process; editors repaint when it changes. Kept apart
// from the check itself so that headless panels can watch it without an HTTP client.
std::atomic<int>& generation();

}  // namespace zam::ui::update
