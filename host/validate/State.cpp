// Saved state (ClassInfo), factory presets and the present preset.
#include "client/Properties.h"
#include "host/presets/PresetFile.h"
#include "host/presets/StateIdentity.h"
#include "host/validate/Support.h"
#include "host/unit/ValueText.h"
#include "platform/CoreFoundation.h"

namespace velmora::host::validate {

namespace {

constexpr const char* kStateName = "Validation state";

// refCon is the address of the listener's count_, handed over at registration, so each listener
// counts its own calls.
void countCall(void* refCon, AudioUnit, AudioUnitPropertyID, AudioUnitScope, AudioUnitElement) {
    ++*static_cast<int*>(refCon);
}

// Counts present-preset notifications for as long as it lives.
class PresetListener {
  public:
    // The unit is given the address of count_, so the object must stay where it was built while it
    // is registered. Declare it after the HostUnit: locals are destroyed in reverse order, and the
    // removal then still has an open unit.
    explicit PresetListener(AudioUnit unit) : unit_(unit) {
        check(AudioUnitAddPropertyListener(unit, kAudioUnitProperty_PresentPreset, countCall, &count_),
              "AddPropertyListener");
    }
    ~PresetListener() {
        // Removal has to name the same property, function and user data as the registration; it is
        // the user data that tells one listener's entry from another's.
        AudioUnitRemovePropertyListenerWithUserData(unit_, kAudioUnitProperty_PresentPreset, countCall, &count_);
    }
    int count() const { return count_; }

  private:
    AudioUnit unit_;
    int count_ = 0;
};

void setPresentName(AudioUnit unit, const char* name) {
    // A negative number marks a user preset, which is known by its name alone.
    const AUPreset preset{-1, CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8)};
    const OSStatus result = setProperty(unit, kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, preset);
    // Released before the result is judged, because expectCode may throw and the string would then
    // leak.
    CFRelease(preset.presetName);
    expectCode(result, noErr, "PresentPreset with a name and no number");
}

// Every writable parameter moved to an end of its range away from its default.
void moveAwayFromDefaults(HostUnit& unit, bool toMaximum) {
    for (const ParameterDescription& p : writableParameters(unit)) {
        const float end = toMaximum ? p.info.maxValue : p.info.minValue;
        const float other = toMaximum ? p.info.minValue : p.info.maxValue;
        // When the wanted end is the default itself, the other end is taken: for a range of 0 to 1
        // with a default of 1, toMaximum gives 0. This keeps a parameter from sitting at its
        // default, where a restore or preset that skipped it could go unnoticed.
        unit.setParameter(p.id, end != p.info.defaultValue ? end : other);
    }
}

// The unit supplies only names; the values are matched by position, so both lists must follow the
// order of parameters(). An empty result means that no difference was found over the shortest of
// the three lengths.
std::string differences(const HostUnit& unit, const std::vector<float>& want, const std::vector<float>& got) {
    std::string out;
    const auto params = unit.parameters();
    for (size_t i = 0; i < params.size() && i < want.size() && i < got.size(); ++i)
        if (want[i] != got[i])
            out += (out.empty() ? "" : ", ") + params[i].name + " " + shortNumber(got[i]) + " instead of " +
                   shortNumber(want[i]);
    return out;
}

// Meters become 0 instead of being left out, so that index i still belongs to parameter i, as
// differences() needs. Their readings follow the signal and are no part of what a state has to
// restore.
std::vector<float> withoutMeters(const HostUnit& unit) {
    std::vector<float> out;
    for (const ParameterDescription& p : unit.parameters())
        out.push_back((p.info.flags & kAudioUnitParameterFlag_MeterReadOnly) ? 0.0f : unit.parameter(p.id));
    return out;
}

void stateContents(const Bundle& bundle) {
    HostUnit unit(bundle);
    const SavedState state = copyState(unit);
    const StateIdentity id = checkStateFits(state.get(), bundle.description());
    expect(id.name == presentPreset(unit.unit()).name,
           "the state's name \"" + id.name + "\" is not the present preset's");
}

// Sets values and a name, saves, moves the values elsewhere and restores, then repeats the restore
// on a second unit. The expected values are read back from the unit rather than computed, so the
// comparison is with what it really held when saved.
void stateRoundTrip(const Bundle& bundle) {
    HostUnit unit(bundle);
    moveAwayFromDefaults(unit, true);
    setPresentName(unit.unit(), kStateName);
    const std::vector<float> saved = withoutMeters(unit);
    const SavedState state = copyState(unit);

    moveAwayFromDefaults(unit, false);
    // Registered after the name and the values have been set, so that only notifications from the
    // restore are counted.
    PresetListener listener(unit.unit());
    restoreState(unit, state);
    const std::string diff = differences(unit, saved, withoutMeters(unit));
    expect(diff.empty(), "after restore: " + diff);
    const PresetEntry present = presentPreset(unit.unit());
    expect(present.number < 0 && present.name == kStateName,
           "the present preset after restore is " + std::to_string(present.number) + " \"" + present.name + "\"");
    expect(listener.count() == 1,
           "restore told present-preset listeners " + std::to_string(listener.count()) + " times, expected once");

    // This unit was never given the name or the values, so they can have come only from the saved
    // state and not from something left behind in the first unit.
    HostUnit fresh(bundle);
    restoreState(fresh, state);
    const std::string freshDiff = differences(fresh, saved, withoutMeters(fresh));
    expect(freshDiff.empty(), "restored into a fresh unit: " + freshDiff);
    expect(presentPreset(fresh.unit()).name == kStateName, "a fresh unit does not take the saved name");
}

// The number must equal the position in the list, counting from 0. An effect that lists no factory
// presets passes.
void presetList(const Bundle& bundle) {
    HostUnit unit(bundle);
    const std::vector<PresetEntry> presets = factoryPresets(unit.unit());
    for (size_t i = 0; i < presets.size(); ++i) {
        expect(presets[i].number == static_cast<SInt32>(i),
               "preset " + std::to_string(i) + " has the number " + std::to_string(presets[i].number));
        expect(!presets[i].name.empty(), "preset " + std::to_string(i) + " has no name");
    }
}

void presetsApply(const Bundle& bundle) {
    // Only lists the presets and names parameters in the final message. Presets are applied to
    // other units, so the probe keeps its initial values throughout.
    HostUnit probe(bundle);
    for (const PresetEntry& preset : factoryPresets(probe.unit())) {
        const std::string who = "preset " + std::to_string(preset.number) + " \"" + preset.name + "\"";
        // From opposite starting points a preset must arrive at the same values.
        std::vector<float> results[2];
        for (const bool fromMaximum : {false, true}) {
            // Each pass opens its own unit, so neither an earlier preset nor the other pass can
            // supply a value that this preset fails to set.
            HostUnit unit(bundle);
            moveAwayFromDefaults(unit, fromMaximum);
            // Created after the parameters were moved and before the preset is chosen, so the
            // count covers the choice alone.
            PresetListener listener(unit.unit());
            unit.choosePreset(preset.number);
            expect(listener.count() == 1, who + ": present-preset listeners told " + std::to_string(listener.count()) +
                                              " times, expected once");
            const PresetEntry present = presentPreset(unit.unit());
            expect(present.number == preset.number && present.name == preset.name,
                   who + ": the present preset reads " + std::to_string(present.number) + " \"" + present.name + "\"");
            // The temporary state lives until the end of this statement, so the pointer from get()
            // stays valid while checkStateFits reads it.
            const StateIdentity id = checkStateFits(copyState(unit).get(), bundle.description());
            expect(id.name == preset.name, who + ": the saved state is named \"" + id.name + "\"");
            for (const ParameterDescription& p : writableParameters(unit)) {
                const float v = unit.parameter(p.id);
                expect(v >= p.info.minValue && v <= p.info.maxValue, who + " leaves " + p.name + " out of range");
            }
            // The bool serves as the index: 0 for the pass that starts towards the minimum, 1 for
            // the one towards the maximum.
            results[fromMaximum] = withoutMeters(unit);
            // Parameters flagged to be omitted from presets keep their starting value, which can
            // differ between the passes. They are set to 0 in both results so that they don't
            // count as a difference.
            const auto params = unit.parameters();
            for (size_t i = 0; i < params.size(); ++i)
                if (params[i].info.flags & kAudioUnitParameterFlag_OmitFromPresets) results[fromMaximum][i] = 0;
        }
        expect(results[0] == results[1],
               who + " does not set every parameter: " + differences(probe, results[0], results[1]));
    }
}

}  // namespace

std::vector<Check> stateChecks() {
    return {
        {"saved state holds version 0, the component codes, data and the present name", stateContents},
        {"state save and restore bring values and name back", stateRoundTrip},
        {"factory presets are numbered from 0 and named", presetList},
        {"every factory preset applies its values and becomes the present preset", presetsApply},
    };
}

}  // namespace velmora::host::validate
