/*
 * Converts the system clock to seconds since the start of 2001: Unix time 978307260 gives 60.
 */
#include "ui/update/ReferenceTime.h"

#include <chrono>

namespace zam::ui::update {

namespace {
// 2001-01-01T00:00:00Z in Unix time.
constexpr double kReferenceEpoch = 978307200.0;
}  // namespace

double secondsSince2001() {
    const auto since1970 = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since1970).count() - kReferenceEpoch;
}

}  // namespace zam::ui::update
