/*
 * Moves a unit's saved state between an audio unit and a property list file. Loading goes from
 * path to text to a parsed dictionary held by SavedState, which restoreState then hands to the
 * unit as its ClassInfo property. The other way, copyState fetches that same property and
 * writePresetFile serializes it. Errors from reading a file start with its path.
 */
#include "host/PresetFile.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "host/PropertyList.h"
#include "host/StateIdentity.h"
#include "platform/AtomicFile.h"

namespace host {

using client::check;
using client::HostUnit;

namespace fs = std::filesystem;

namespace {

// 16 shifted left by 20 is 16,777,216 bytes; a file of exactly that size is still read.
constexpr std::uintmax_t kLargestPresetFile = 16u << 20;

}  // namespace

// Gives back the one reference this object owns; the test is needed because CFRelease does not
// accept null.
SavedState::~SavedState() {
    if (dict_) CFRelease(dict_);
}

SavedState readPresetFile(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) throw std::runtime_error(path + ": no such file");
    if (fs::file_size(path, ec) > kLargestPresetFile) throw std::runtime_error(path + ": too large for a preset");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    try {
        // Owned from here on, so the throw for a non-dictionary below still releases the parsed
        // object.
        SavedState state(parsePropertyList(text.str()));
        if (CFGetTypeID(state.get()) != CFDictionaryGetTypeID())
            throw std::runtime_error("the property list is not a dictionary");
        return state;
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
}

void writePresetFile(const std::string& path, const SavedState& state) {
    const std::string error = zam::platform::writeFileAtomically(path, serializePropertyList(state.get()));
    if (!error.empty()) throw std::runtime_error(error);
}

SavedState copyState(const HostUnit& unit) {
    CFPropertyListRef dict = nullptr;
    UInt32 size = sizeof dict;
    // The property hands its caller a reference to release, which the returned SavedState takes
    // over.
    check(AudioUnitGetProperty(unit.unit(), kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &dict, &size),
          "reading the state");
    return SavedState(dict);
}

void restoreState(HostUnit& unit, const SavedState& state) {
    // The unit refuses a foreign state with one code; checking first names the reason.
    checkStateFits(state.get(), unit.description());
    // The property's value is the reference itself, so the call gets the address of a local
    // pointer; state keeps its ownership.
    CFPropertyListRef dict = state.get();
    const OSStatus result =
        AudioUnitSetProperty(unit.unit(), kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &dict, sizeof dict);
    if (result == kAudioUnitErr_InvalidPropertyValue)
        throw std::runtime_error("the preset is not a Velmora state (version or component codes differ)");
    check(result, "restoring the state");
}

PresetFileState loadPresetFile(const std::string& path) { return {path, readPresetFile(path)}; }

// Adds the path to the message, since restoreState sees only the dictionary and cannot name the
// file.
void restorePresetFile(HostUnit& unit, const PresetFileState& file) {
    try {
        restoreState(unit, file.state);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(file.path + ": " + e.what());
    }
}

void restorePresetFile(HostUnit& unit, const std::string& path) { restorePresetFile(unit, loadPresetFile(path)); }

}  // namespace host
