#pragma once

namespace zam::ui::update {

// Now, in seconds since 1 January 2001 00:00 UTC: the epoch of the stored "checkedAt", kept
// so that values written by any build of the editor stay comparable.
double secondsSince2001();

}  // namespace zam::ui::update
