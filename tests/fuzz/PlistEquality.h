#pragma once

#include "platform/CoreFoundation.h"

namespace fuzz {

// Structural equality of two property lists, where NaN equals NaN and integers compare as
// integers and reals as reals.
bool samePropertyList(CFTypeRef a, CFTypeRef b);

}  // namespace fuzz
