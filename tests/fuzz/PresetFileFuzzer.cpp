// .aupreset files from arbitrary bytes: parsed as a property list, then restored.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "host/presets/PropertyList.h"
#include "platform/AudioUnitHost.h"
#include "tests/fuzz/Check.h"
#include "tests/fuzz/PlistEquality.h"
#include "tests/fuzz/ProductUnit.h"
#include "tests/fuzz/RestoreCheck.h"

using namespace fuzz;

namespace {

// Malformed text is refused with std::runtime_error; any other escape is a finding.
CFPropertyListRef parse(const std::string& text) {
    try {
        return velmora::host::parsePropertyList(text);
    } catch (const std::runtime_error&) {
        return nullptr;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const CFPropertyListRef list = parse(std::string(reinterpret_cast<const char*>(data), size));
    if (!list) return 0;

    // What the host writes it must read back as the same list.
    const CFPropertyListRef again = parse(velmora::host::serializePropertyList(list));
    require(again != nullptr, "a written property list parses");
    require(samePropertyList(list, again), "a written property list reads back the same");
    CFRelease(again);

    ProductUnit unit;
    require(AudioUnitInitialize(unit) == noErr, "a fresh unit initializes");
    restoreAndCheck(unit, list, sizeof list, describeState(list, productDescription()));
    require(unit.render(256) == noErr, "a block renders after a restore");
    unit.requireValuesInRange();
    CFRelease(list);
    return 0;
}
