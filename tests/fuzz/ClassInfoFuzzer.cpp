// Saved states from arbitrary bytes, restored through the ClassInfo property.
#include <cstddef>
#include <cstdint>

#include "platform/AudioUnitHost.h"
#include "tests/fuzz/ByteReader.h"
#include "tests/fuzz/Check.h"
#include "tests/fuzz/ProductUnit.h"
#include "tests/fuzz/RestoreCheck.h"
#include "tests/fuzz/StateCandidate.h"

using namespace fuzz;

// Input: one call byte (bits 0-2 zero: offer only bits 3-5 bytes; bit 6: initialize before the
// restore), then a candidate state as buildState reads it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteReader in(data, size);
    const uint8_t call = in.byte();
    const UInt32 offered = (call & 7) == 0 ? (call >> 3) & 7 : 8;
    const bool initializeFirst = (call & 0x40) != 0;

    ProductUnit unit;
    if (initializeFirst) require(AudioUnitInitialize(unit) == noErr, "a fresh unit initializes");

    StateCandidate candidate;
    buildState(in, productDescription(), candidate);
    const StateExpectation expect = describeState(candidate.list, productDescription());
    require(expect.acceptable == candidate.acceptable && expect.name == candidate.name &&
                expect.hasBlob == candidate.hasBlob && expect.blob == candidate.blob,
            "the dictionary holds what was put into it");
    restoreAndCheck(unit, candidate.list, offered, expect);

    if (!initializeFirst) require(AudioUnitInitialize(unit) == noErr, "a restored unit initializes");
    require(unit.render(256) == noErr, "a block renders after a restore");
    unit.requireValuesInRange();
    return 0;
}
