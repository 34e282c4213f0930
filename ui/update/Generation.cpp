/*
 * Keeps one process-wide counter, created at zero on first use.
 */
#include "ui/update/Generation.h"

namespace zam::ui::update {

std::atomic<int>& generation() {
    static std::atomic<int> counter{0};
    return counter;
}

}  // namespace zam::ui::update
