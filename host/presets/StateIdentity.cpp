/*
 * Decides whether a saved state belongs to a unit, so that restoreState can name the reason before
 * handing it over. checkStateFits goes through the version, the three component codes and the
 * layout of the parameter data, and throws at the first that does not fit; the name is optional
 * and read last. The state is neither changed nor retained.
 */
#include "host/presets/StateIdentity.h"

#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>

#include "client/Bundle.h"
#include "client/HostUnit.h"

namespace velmora::host {

using velmora::client::cfText;
using velmora::client::fourCharText;

namespace {

// The parameter data opens with this tag, followed by (id, value) pairs of 8 bytes.
constexpr char kDataTag[4] = {'Z', 'A', 'M', 'p'};
constexpr CFIndex kEntrySize = 8;

// A missing key, another type and a float all give nullopt, so a version of 0.0 does not pass for
// 0. The constant string made from the key is not the caller's to release.
std::optional<long long> integer(CFDictionaryRef dict, const char* key) {
    const void* v = CFDictionaryGetValue(dict, CFStringMakeConstantString(key));
    if (!v || CFGetTypeID(v) != CFNumberGetTypeID() || CFNumberIsFloatType(static_cast<CFNumberRef>(v)))
        return std::nullopt;
    long long out = 0;
    if (!CFNumberGetValue(static_cast<CFNumberRef>(v), kCFNumberSInt64Type, &out)) return std::nullopt;
    return out;
}

// Component codes are stored as signed 32-bit numbers.
OSType code(CFDictionaryRef dict, const char* key) {
    const auto v = integer(dict, key);
    if (!v) throw std::runtime_error(std::string("the preset has no whole-number \"") + key + "\"");
    // Checked before narrowing, which would otherwise cut 4294967297 down to 1 and might match a
    // code by accident.
    if (*v < std::numeric_limits<SInt32>::min() || *v > std::numeric_limits<SInt32>::max())
        throw std::runtime_error(std::string("the preset's \"") + key + "\" is not a component code");
    // Going through the signed type keeps the bits: a stored -1 becomes 0xFFFFFFFF.
    return static_cast<OSType>(static_cast<SInt32>(*v));
}

std::string codes(const AudioComponentDescription& d) {
    return fourCharText(d.componentType) + " " + fourCharText(d.componentSubType) + " " +
           fourCharText(d.componentManufacturer);
}

}  // namespace

StateIdentity checkStateFits(CFPropertyListRef state, const AudioComponentDescription& unit) {
    if (!state || CFGetTypeID(state) != CFDictionaryGetTypeID())
        throw std::runtime_error("the preset is not a dictionary");
    const auto dict = static_cast<CFDictionaryRef>(state);
    StateIdentity id;

    const auto version = integer(dict, "version");
    if (!version) throw std::runtime_error("the preset has no whole-number \"version\"");
    if (*version != 0)
        throw std::runtime_error("the preset has version " + std::to_string(*version) + "; only version 0 is known");
    id.version = *version;

    id.component.componentType = code(dict, "type");
    id.component.componentSubType = code(dict, "subtype");
    id.component.componentManufacturer = code(dict, "manufacturer");
    if (id.component.componentType != unit.componentType || id.component.componentSubType != unit.componentSubType ||
        id.component.componentManufacturer != unit.componentManufacturer)
        throw std::runtime_error("the preset belongs to component " + codes(id.component) + ", not to " + codes(unit));

    const void* data = CFDictionaryGetValue(dict, CFSTR("data"));
    if (!data || CFGetTypeID(data) != CFDataGetTypeID()) throw std::runtime_error("the preset holds no parameter data");
    const auto blob = static_cast<CFDataRef>(data);
    const CFIndex length = CFDataGetLength(blob);
    // The length is tested first, so that memcmp does not read past a shorter blob. After the 4
    // bytes of the tag only whole pairs may follow: 4 bytes (no pairs) and 20 (two) pass, 22 does
    // not.
    if (length < static_cast<CFIndex>(sizeof kDataTag) ||
        std::memcmp(CFDataGetBytePtr(blob), kDataTag, sizeof kDataTag) != 0 ||
        (length - static_cast<CFIndex>(sizeof kDataTag)) % kEntrySize != 0)
        throw std::runtime_error("the preset's parameter data is damaged (" + std::to_string(length) + " bytes)");

    // A missing name, or one that is not a string, is no error; id.name then keeps its initial
    // value.
    if (const void* name = CFDictionaryGetValue(dict, CFSTR("name")); name && CFGetTypeID(name) == CFStringGetTypeID())
        id.name = cfText(static_cast<CFStringRef>(name));
    return id;
}

}  // namespace velmora::host
