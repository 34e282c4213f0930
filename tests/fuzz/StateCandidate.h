#pragma once

#include <cstdint>
#include <vector>

#include "platform/AudioUnitTypes.h"
#include "platform/CoreFoundation.h"
#include "tests/fuzz/ByteReader.h"

namespace fuzz {

// How the input spells each part of a candidate saved state. The seed generator writes the
// same bytes, so these values are part of the input format.
enum ListForm : uint8_t { kListNull, kListData, kListText, kListNumber, kListForms = 16 };  // 4..15: dictionary
enum NumberForm : uint8_t {
    kNumberAbsent,
    kNumberCorrect,
    kNumberInt32,          // four more bytes
    kNumberFloatExact,     // the correct value as Float64
    kNumberFloatFraction,  // the correct value plus one half
    kNumberWide,           // the correct value plus 2^32, as SInt64
    kNumberText,
    kNumberCorrectToo,
    kNumberForms
};
enum NameForm : uint8_t { kNameAbsent, kNameText /* length byte, bytes */, kNameNumber, kNameData, kNameForms };
enum DataForm : uint8_t { kDataAbsent, kDataRaw, kDataWithMagic, kDataText, kDataForms };

// A candidate saved state built from fuzz bytes, with what a correct restore must make of it.
struct StateCandidate {
    CFPropertyListRef list = nullptr;  // owned
    bool acceptable = false;           // a dictionary with version 0 and the unit's own codes
    CFStringRef name = nullptr;        // the "name" value when it is a string; owned by list
    bool hasBlob = false;              // "data" is a CFData
    std::vector<uint8_t> blob;

    StateCandidate() = default;
    StateCandidate(const StateCandidate&) = delete;
    StateCandidate& operator=(const StateCandidate&) = delete;
    ~StateCandidate();
};

// Reads a candidate from the rest of the input: list form, then for a dictionary the forms of
// "version", "type", "subtype", "manufacturer", "name" and "data"; "data" takes what remains.
void buildState(ByteReader& in, const AudioComponentDescription& desc, StateCandidate& out);

}  // namespace fuzz
