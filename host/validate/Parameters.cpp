// Parameter descriptions, round trips, clamping and read-only meters.
#include <cmath>
#include <limits>
#include <set>

#include "host/validate/Support.h"
#include "host/unit/ValueText.h"

namespace velmora::host::validate {

namespace {

bool isMeter(const ParameterDescription& p) { return p.info.flags & kAudioUnitParameterFlag_MeterReadOnly; }

// An indexed parameter needs a whole number: a range of 0 to 3 has its middle at 1.5 and gives 1.
// With a range of 0 to 1 the result is 0, the same as the minimum, so callers can't count on a
// value apart from both ends.
float midpoint(const ParameterDescription& p) {
    const float mid = p.info.minValue + (p.info.maxValue - p.info.minValue) / 2;
    return p.info.unit == kAudioUnitParameterUnit_Indexed ? std::floor(mid) : mid;
}

// Looks at a fresh unit and sets nothing, because the last test compares every current value,
// meters included, with its default.
void descriptions(const Bundle& bundle) {
    HostUnit unit(bundle);
    std::set<AudioUnitParameterID> ids;
    for (const ParameterDescription& p : unit.parameters()) {
        const std::string who = "parameter " + std::to_string(p.id);
        // insert() reports false in second when the ID is already in the set, which is how a
        // duplicate shows.
        expect(ids.insert(p.id).second, who + " is listed twice");
        expect(!p.name.empty(), who + " has no name");
        expect(p.info.flags & kAudioUnitParameterFlag_IsReadable, who + " is not readable");
        expect(p.info.minValue <= p.info.defaultValue && p.info.defaultValue <= p.info.maxValue,
               who + " has its default outside its range");
        if (isMeter(p)) expect(!(p.info.flags & kAudioUnitParameterFlag_IsWritable), who + " is a writable meter");
        if (p.info.unit == kAudioUnitParameterUnit_Indexed) {
            // Both ends count, so 0 to 3 needs 4 names. The range test above has already thrown if
            // the maximum lies below the minimum, which keeps this conversion from seeing a
            // negative number.
            const auto count = static_cast<size_t>(p.info.maxValue - p.info.minValue) + 1;
            expect(p.valueNames.size() == count, who + " has " + std::to_string(p.valueNames.size()) +
                                                     " value names for " + std::to_string(count) + " indices");
        }
        expect(unit.parameter(p.id) == p.info.defaultValue, who + " does not start at its default");
    }
}

// Values must come back bit-exact in float, with no rounding or smoothing visible to the reader.
// The default is written last, so each parameter is back at its default before the next one is
// tried.
void roundTrips(const Bundle& bundle) {
    HostUnit unit(bundle);
    for (const ParameterDescription& p : writableParameters(unit)) {
        for (const float v : {p.info.minValue, p.info.maxValue, midpoint(p), p.info.defaultValue}) {
            unit.setParameter(p.id, v);
            const float got = unit.parameter(p.id);
            expect(got == v, p.name + " set to " + shortNumber(v) + " reads " + shortNumber(got));
        }
    }
}

// Input and expected value are functions of the parameter because ranges differ; for a range of 0
// to 10, "above the maximum" writes 11 and expects 10.
struct Clamp {
    const char* name;
    float (*input)(const ParameterDescription&);
    float (*expected)(const ParameterDescription&);
};

// Finite values go to the nearer end, however far out they are, while NaN and both infinities go
// to the default. So 1e30 must read as the maximum but +infinity must not, unless the default
// happens to be the maximum.
const Clamp kClamps[] = {
    {"above the maximum", [](const ParameterDescription& p) { return p.info.maxValue + 1; },
     [](const ParameterDescription& p) { return p.info.maxValue; }},
    {"far above the maximum", [](const ParameterDescription&) { return 1e30f; },
     [](const ParameterDescription& p) { return p.info.maxValue; }},
    {"below the minimum", [](const ParameterDescription& p) { return p.info.minValue - 1; },
     [](const ParameterDescription& p) { return p.info.minValue; }},
    {"NaN", [](const ParameterDescription&) { return std::numeric_limits<float>::quiet_NaN(); },
     [](const ParameterDescription& p) { return p.info.defaultValue; }},
    {"+infinity", [](const ParameterDescription&) { return std::numeric_limits<float>::infinity(); },
     [](const ParameterDescription& p) { return p.info.defaultValue; }},
    {"-infinity", [](const ParameterDescription&) { return -std::numeric_limits<float>::infinity(); },
     [](const ParameterDescription& p) { return p.info.defaultValue; }},
};

void clamps(const Bundle& bundle) {
    HostUnit unit(bundle);
    for (const ParameterDescription& p : writableParameters(unit)) {
        for (const Clamp& c : kClamps) {
            // Start away from the expected value so that a write that is dropped shows.
            const float want = c.expected(p);
            // Tries the middle, then the maximum, then the minimum. For an indexed range of 0 to 1
            // with 0 expected, the middle is also 0, so the start becomes 1. The minimum is
            // reached only when the first two both equal the expected value, as in a range of a
            // single point.
            unit.setParameter(p.id, midpoint(p) != want       ? midpoint(p)
                                    : p.info.maxValue != want ? p.info.maxValue
                                                              : p.info.minValue);
            // Calls the API directly to see the result code: an out-of-range value must be
            // corrected silently, not answered with an error.
            expectCode(AudioUnitSetParameter(unit.unit(), p.id, kAudioUnitScope_Global, 0, c.input(p), 0), noErr,
                       "SetParameter of " + p.name + " " + c.name);
            const float got = unit.parameter(p.id);
            expect(got == c.expected(p), p.name + " set " + c.name + " reads " + shortNumber(got) + ", expected " +
                                             shortNumber(c.expected(p)));
        }
    }
}

void meterWritesIgnored(const Bundle& bundle) {
    ToneRig rig(bundle, 48000, 2);
    rig.initialize();
    rig.render(8192, 512);  // gives the meter a reading of its own
    for (const ParameterDescription& p : rig.host().parameters()) {
        if (!isMeter(p)) continue;
        // No render happens between this reading and the one after the write, so the signal has no
        // chance to move the meter and a difference points to the write.
        const float before = rig.host().parameter(p.id);
        // The written value must differ from the present one, or an accepted write would go
        // unseen. A meter at its maximum is therefore sent its minimum.
        const float written = before == p.info.maxValue ? p.info.minValue : p.info.maxValue;
        // The write must report success and still have no effect; an error code fails the check
        // just as a changed meter does.
        expectCode(AudioUnitSetParameter(rig.unit(), p.id, kAudioUnitScope_Global, 0, written, 0), noErr,
                   "SetParameter on the meter " + p.name);
        expect(rig.host().parameter(p.id) == before, "a host write changed the meter " + p.name);
    }
}

}  // namespace

std::vector<Check> parameterChecks() {
    return {
        {"parameter descriptions are complete and consistent", descriptions},
        {"parameter values round-trip (minimum, maximum, middle, default)", roundTrips},
        {"out-of-range values are clamped; NaN and infinities give the default", clamps},
        {"writes to read-only meters are ignored", meterWritesIgnored},
    };
}

}  // namespace velmora::host::validate
