#pragma once

#include "ui/update/Generation.h"

namespace zam::ui::update {

// Starts the once-per-process fetch of the maker's version manifest and returns at once; the
// result is stored in Settings::shared() on the main queue. Main thread.
void check();

}  // namespace zam::ui::update
