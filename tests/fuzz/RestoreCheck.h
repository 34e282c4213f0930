#pragma once

#include <cstdint>
#include <vector>

#include "platform/CoreFoundation.h"
#include "tests/fuzz/ProductUnit.h"

namespace fuzz {

// What a correct restore makes of a property list.
struct StateExpectation {
    bool acceptable = false;     // a dictionary with version 0 and the unit's own codes
    CFStringRef name = nullptr;  // "name" when it is a string (borrowed)
    bool hasBlob = false;        // "data" is a CFData
    std::vector<uint8_t> blob;
};

// Reads the list on its own terms, independently of the unit.
StateExpectation describeState(CFPropertyListRef list, const AudioComponentDescription& desc);

// Sets list as ClassInfo through a buffer of exactly `size` bytes and checks the outcome:
// refused with -10851 and nothing changed, or accepted with the values the blob asks for and
// the given name; then the state read back must describe the unit and restore to the same.
void restoreAndCheck(ProductUnit& unit, CFPropertyListRef list, UInt32 size, const StateExpectation& expect);

}  // namespace fuzz
