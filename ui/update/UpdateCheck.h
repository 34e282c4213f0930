#pragma once

#include <atomic>

namespace zam::ui::update {

// Starts the once-per-process fetch of the maker's version manifest and returns at once; the
// result is stored in Settings::shared() on the main queue. Main thread.
void check();

// Number of checks completed in this process; editors repaint when it changes.
std::atomic<int>& generation();

}  // namespace zam::ui::update
