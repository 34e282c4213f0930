#pragma once

#include <string>

#include "platform/AudioUnitTypes.h"
#include "platform/CoreFoundation.h"

namespace velmora::host {

// What a saved-state dictionary says about itself: the keys a host stores beside the data.
struct StateIdentity {
    long long version = 0;
    AudioComponentDescription component{};
    std::string name;  // empty when the state carries none
};

// Reads and checks the identity of a state meant for `unit`: version 0, the unit's component
// codes, and parameter data in whole entries. Throws std::runtime_error saying what is wrong.
StateIdentity checkStateFits(CFPropertyListRef state, const AudioComponentDescription& unit);

}  // namespace velmora::host
