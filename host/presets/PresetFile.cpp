#include "host/presets/PresetFile.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "host/presets/PropertyList.h"
#include "host/presets/StateIdentity.h"
#include "host/presets/XmlChars.h"
#include "platform/AtomicFile.h"
#include "platform/CFText.h"

namespace velmora::host {

using velmora::client::check;
using velmora::client::HostUnit;

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t kLargestPresetFile = 16u << 20;

// A name that XML cannot hold (one with a control character such as U+0001) is written as its
// visible stand-in under "name", for every other reader, and exactly, as UTF-8 bytes, under this
// key; reading puts the exact name back while the stand-in still matches it.
const CFStringRef kExactNameKey = CFSTR("exact-name");
const CFStringRef kNameKey = CFSTR("name");

std::string textOf(CFTypeRef value) {
    return value && CFGetTypeID(value) == CFStringGetTypeID() ? zam::platform::utf8(static_cast<CFStringRef>(value))
                                                              : std::string();
}

// The state as the file holds it: a copy, with the name in both forms when XML cannot hold it.
SavedState forWriting(const SavedState& state) {
    const auto dict = static_cast<CFDictionaryRef>(state.get());
    const CFTypeRef name = CFDictionaryGetValue(dict, kNameKey);
    const std::string exact = textOf(name);
    CFMutableDictionaryRef copy = CFDictionaryCreateMutableCopy(nullptr, 0, dict);
    CFDictionaryRemoveValue(copy, kExactNameKey);
    if (!xmlCanHold(exact)) {
        const std::string standIn = xmlStandIn(exact);
        CFStringRef visible =
            CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(standIn.data()),
                                    static_cast<CFIndex>(standIn.size()), kCFStringEncodingUTF8, false);
        CFDataRef bytes =
            CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(exact.data()), static_cast<CFIndex>(exact.size()));
        CFDictionarySetValue(copy, kNameKey, visible);
        CFDictionarySetValue(copy, kExactNameKey, bytes);
        CFRelease(visible);
        CFRelease(bytes);
    }
    return SavedState(copy);
}

// Takes the exact name back out of the file's dictionary, which the parser made mutable.
void restoreExactName(CFMutableDictionaryRef dict) {
    const CFTypeRef bytes = CFDictionaryGetValue(dict, kExactNameKey);
    if (bytes && CFGetTypeID(bytes) == CFDataGetTypeID()) {
        const auto data = static_cast<CFDataRef>(bytes);
        CFStringRef exact = CFStringCreateWithBytes(nullptr, CFDataGetBytePtr(data), CFDataGetLength(data),
                                                    kCFStringEncodingUTF8, false);
        // A name edited elsewhere since (its stand-in no longer matches) is the one that counts.
        if (exact && xmlStandIn(zam::platform::utf8(exact)) == textOf(CFDictionaryGetValue(dict, kNameKey)))
            CFDictionarySetValue(dict, kNameKey, exact);
        if (exact) CFRelease(exact);
    }
    CFDictionaryRemoveValue(dict, kExactNameKey);
}

}  // namespace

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
        SavedState state(parsePropertyList(text.str()));
        if (CFGetTypeID(state.get()) != CFDictionaryGetTypeID())
            throw std::runtime_error("the property list is not a dictionary");
        restoreExactName(static_cast<CFMutableDictionaryRef>(const_cast<void*>(state.get())));
        return state;
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
}

void writePresetFile(const std::string& path, const SavedState& state) {
    const std::string error = zam::platform::writeFileAtomically(path, serializePropertyList(forWriting(state).get()));
    if (!error.empty()) throw std::runtime_error(error);
}

SavedState copyState(const HostUnit& unit) {
    CFPropertyListRef dict = nullptr;
    UInt32 size = sizeof dict;
    check(AudioUnitGetProperty(unit.unit(), kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &dict, &size),
          "reading the state");
    return SavedState(dict);
}

void restoreState(HostUnit& unit, const SavedState& state) {
    // The unit refuses a foreign state with one code; checking first names the reason.
    checkStateFits(state.get(), unit.description());
    CFPropertyListRef dict = state.get();
    const OSStatus result =
        AudioUnitSetProperty(unit.unit(), kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &dict, sizeof dict);
    if (result == kAudioUnitErr_InvalidPropertyValue)
        throw std::runtime_error("the preset is not a Velmora state (version or component codes differ)");
    check(result, "restoring the state");
}

PresetFileState loadPresetFile(const std::string& path) { return {path, readPresetFile(path)}; }

void restorePresetFile(HostUnit& unit, const PresetFileState& file) {
    try {
        restoreState(unit, file.state);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(file.path + ": " + e.what());
    }
}

void restorePresetFile(HostUnit& unit, const std::string& path) { restorePresetFile(unit, loadPresetFile(path)); }

}  // namespace velmora::host
