/*
 * Drives one Audio Unit from the host's side: opens it through a bundle's factory, sets it up
 * through properties, and turns a user's text into presets and parameter values. Most calls pass
 * their status to check, which throws a std::runtime_error naming the step that failed; value
 * names and factory presets are optional, and their absence is no error. Text enters by
 * applyChoices, which finds and chooses the preset and then hands each NAME=VALUE to applySetting,
 * where parameters() supplies the names, ranges and flags to match against.
 */
#include "host/HostUnit.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "host/Properties.h"
#include "host/ValueText.h"
#include "platform/CFText.h"
#include "platform/CoreFoundation.h"

namespace host {

namespace {

// The lambda takes unsigned char because tolower is undefined for the negative values a plain char
// may hold.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Text of blanks alone is answered with an empty string before substr runs, as substr would throw
// on a start of npos.
std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    const size_t b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// "-6 dB" gives -6: stod stops after the number and the rest, "db", is a known unit. "3 kHz" gives
// nothing rather than 3. stod also accepts "nan" and "inf", so the caller must test for finite
// values.
std::optional<double> parseNumber(const std::string& text) {
    std::string t = trim(text);
    // Allow a trailing unit such as "dB" or "Hz".
    size_t end = 0;
    try {
        const double v = std::stod(t, &end);
        const std::string rest = lower(trim(t.substr(end)));
        if (rest.empty() || rest == "db" || rest == "hz") return v;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

}  // namespace

// Known codes read like "paramErr (-50)"; others are given as the bare number.
std::string resultText(OSStatus status) {
    struct Name {
        OSStatus code;
        const char* text;
    };
    static const Name kNames[] = {
        {paramErr, "paramErr"},
        {memFullErr, "memFullErr"},
        {kAudioUnitErr_InvalidProperty, "kAudioUnitErr_InvalidProperty"},
        {kAudioUnitErr_InvalidParameter, "kAudioUnitErr_InvalidParameter"},
        {kAudioUnitErr_InvalidElement, "kAudioUnitErr_InvalidElement"},
        {kAudioUnitErr_NoConnection, "kAudioUnitErr_NoConnection"},
        {kAudioUnitErr_TooManyFramesToProcess, "kAudioUnitErr_TooManyFramesToProcess"},
        {kAudioUnitErr_FormatNotSupported, "kAudioUnitErr_FormatNotSupported"},
        {kAudioUnitErr_Uninitialized, "kAudioUnitErr_Uninitialized"},
        {kAudioUnitErr_InvalidScope, "kAudioUnitErr_InvalidScope"},
        {kAudioUnitErr_PropertyNotWritable, "kAudioUnitErr_PropertyNotWritable"},
        {kAudioUnitErr_InvalidPropertyValue, "kAudioUnitErr_InvalidPropertyValue"},
        {kAudioUnitErr_Initialized, "kAudioUnitErr_Initialized"},
    };
    for (const Name& n : kNames)
        if (n.code == status) return std::string(n.text) + " (" + std::to_string(status) + ")";
    return std::to_string(status);
}

void check(OSStatus status, const std::string& what) {
    if (status != noErr) throw std::runtime_error(what + " failed: " + resultText(status));
}

std::string cfText(CFStringRef s) { return zam::platform::utf8(s); }

// The interface record that the factory returns also serves as the component instance, both for
// Open and for the later calls through unit_.
HostUnit::HostUnit(const Bundle& bundle) : desc_(bundle.description()) {
    AudioComponentPlugInInterface* record = bundle.factory()(&bundle.description());
    if (!record) throw std::runtime_error("the factory returned no interface");
    const OSStatus opened = record->Open(record, reinterpret_cast<AudioComponentInstance>(record));
    if (opened != noErr) {
        // Closed here because the destructor does not run for an object whose constructor throws.
        record->Close(record);
        check(opened, "Open");
    }
    unit_ = reinterpret_cast<AudioUnit>(record);
}

HostUnit::~HostUnit() {
    if (unit_) AudioComponentInstanceDispose(unit_);
}

// Input and output get the same float format. When the output refuses it, the input has already
// been changed.
void HostUnit::setStreamFormats(double sampleRate, UInt32 channels) {
    const AudioStreamBasicDescription f = floatFormat(sampleRate, channels);
    check(AudioUnitSetProperty(unit_, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Input, 0, &f, sizeof f),
          "setting the input format");
    check(AudioUnitSetProperty(unit_, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &f, sizeof f),
          "setting the output format");
}

void HostUnit::setMaximumFrames(UInt32 frames) {
    check(AudioUnitSetProperty(unit_, kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0,
                               &frames, sizeof frames),
          "setting the maximum frames per slice");
}

// The unit pulls its input through this callback while rendering, so refCon must stay valid for as
// long as renders may run.
void HostUnit::setRenderCallback(AURenderCallback proc, void* refCon) {
    AURenderCallbackStruct cb{proc, refCon};
    check(AudioUnitSetProperty(unit_, kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0, &cb,
                               sizeof cb),
          "setting the render callback");
}

void HostUnit::setBypass(bool on) {
    // The property is a UInt32, so the bool is widened before its address and size are passed.
    const UInt32 value = on ? 1 : 0;
    check(AudioUnitSetProperty(unit_, kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0, &value,
                               sizeof value),
          "setting bypass");
}

void HostUnit::initialize() { check(AudioUnitInitialize(unit_), "Initialize"); }

// The number alone selects a factory preset, so the name is left null.
void HostUnit::choosePreset(SInt32 number) {
    AUPreset preset{number, nullptr};
    check(AudioUnitSetProperty(unit_, kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, &preset,
                               sizeof preset),
          "choosing preset " + std::to_string(number));
}

// The last argument is an offset in frames into the next buffer; 0 applies the value from its
// start.
void HostUnit::setParameter(AudioUnitParameterID id, float value) {
    check(AudioUnitSetParameter(unit_, id, kAudioUnitScope_Global, 0, value, 0), "SetParameter");
}

float HostUnit::parameter(AudioUnitParameterID id) const {
    AudioUnitParameterValue v = 0;
    check(AudioUnitGetParameter(unit_, id, kAudioUnitScope_Global, 0, &v), "GetParameter");
    return v;
}

// Asks for the size of the id list, then the list, then the details of each id. The order is the
// unit's own.
std::vector<ParameterDescription> HostUnit::parameters() const {
    UInt32 size = 0;
    check(AudioUnitGetPropertyInfo(unit_, kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, &size,
                                   nullptr),
          "ParameterList");
    std::vector<AudioUnitParameterID> ids(size / sizeof(AudioUnitParameterID));
    if (!ids.empty())
        check(AudioUnitGetProperty(unit_, kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, ids.data(),
                                   &size),
              "ParameterList");
    std::vector<ParameterDescription> out;
    for (AudioUnitParameterID id : ids) {
        ParameterDescription d;
        d.id = id;
        UInt32 infoSize = sizeof d.info;
        // For this property the element argument carries the parameter's id.
        check(AudioUnitGetProperty(unit_, kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global, id, &d.info,
                                   &infoSize),
              "ParameterInfo");
        d.name = d.info.cfNameString ? cfText(d.info.cfNameString) : std::string(d.info.name);
        CFArrayRef names = nullptr;
        UInt32 namesSize = sizeof names;
        // A failure here means the parameter has no value names, so it is not passed to check.
        if (AudioUnitGetProperty(unit_, kAudioUnitProperty_ParameterValueStrings, kAudioUnitScope_Global, id,
                                 &names, &namesSize) == noErr &&
            names) {
            for (CFIndex i = 0; i < CFArrayGetCount(names); ++i)
                d.valueNames.push_back(cfText(static_cast<CFStringRef>(CFArrayGetValueAtIndex(names, i))));
            // The array belongs to the caller; its strings have been copied into valueNames by
            // now.
            CFRelease(names);
        }
        out.push_back(std::move(d));
    }
    return out;
}

// Returns an empty list when the unit offers no factory presets. The order matters, as findPreset
// uses a name's position as the preset's number.
std::vector<std::string> HostUnit::presetNames() const {
    CFArrayRef presets = nullptr;
    UInt32 size = sizeof presets;
    if (AudioUnitGetProperty(unit_, kAudioUnitProperty_FactoryPresets, kAudioUnitScope_Global, 0, &presets,
                             &size) != noErr ||
        !presets)
        return {};
    std::vector<std::string> names;
    // The array's elements are pointers to AUPreset structs, not Core Foundation objects, and
    // their names are copied before the array is released.
    for (CFIndex i = 0; i < CFArrayGetCount(presets); ++i)
        names.push_back(cfText(static_cast<const AUPreset*>(CFArrayGetValueAtIndex(presets, i))->presetName));
    CFRelease(presets);
    return names;
}

// Names are tried before numbers, so a preset called "3" wins over the one at position 3. Numbers
// count from 0: with five presets, "4" is the last and "5" finds nothing.
std::optional<SInt32> HostUnit::findPreset(const std::string& nameOrNumber) const {
    const std::vector<std::string> names = presetNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (lower(names[i]) == lower(trim(nameOrNumber))) return static_cast<SInt32>(i);
    int number = -1;
    const std::string t = trim(nameOrNumber);
    // The whole text must be a number; "2nd" stops after its first character and is turned down.
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), number);
    if (error == std::errc() && end == t.data() + t.size() && number >= 0 &&
        static_cast<size_t>(number) < names.size())
        return number;
    return std::nullopt;
}

// The preset goes first, since its values would otherwise replace the settings. Settings apply in
// order, so the later of two for one parameter wins, and a throw leaves the earlier ones in force.
void HostUnit::applyChoices(const std::optional<std::string>& preset, const std::vector<std::string>& settings) {
    if (preset) {
        const auto number = findPreset(*preset);
        if (!number) throw std::runtime_error("no preset \"" + *preset + "\" (see velmora info)");
        choosePreset(*number);
    }
    for (const std::string& s : settings) applySetting(s);
}

// Splits at the first equals sign and ignores case and outer blanks: " Mix = 50" sets the
// parameter "mix" to "50". The first parameter of that name is the one set.
void HostUnit::applySetting(const std::string& assignment) {
    const size_t eq = assignment.find('=');
    if (eq == std::string::npos) throw std::runtime_error("expected NAME=VALUE, got \"" + assignment + "\"");
    const std::string name = lower(trim(assignment.substr(0, eq)));
    const std::string valueText = trim(assignment.substr(eq + 1));
    for (const ParameterDescription& p : parameters()) {
        if (lower(p.name) != name) continue;
        if (p.info.flags & kAudioUnitParameterFlag_MeterReadOnly)
            throw std::runtime_error(p.name + " is a read-only meter");
        // Value names come before numbers. With a minimum of 0 and the names Off and On, "on" is
        // index 1 and sets 0 + 1 = 1.
        for (size_t i = 0; i < p.valueNames.size(); ++i) {
            if (lower(p.valueNames[i]) == lower(valueText)) {
                // Value names count from the parameter's minimum.
                setParameter(p.id, p.info.minValue + static_cast<float>(i));
                return;
            }
        }
        // A number outside the range is refused, not clamped: with a range of -60 to 0, "3 dB" is
        // an error. The test is made on the double, before it is narrowed to float.
        const auto v = parseNumber(valueText);
        if (!v) throw std::runtime_error("\"" + valueText + "\" is not a value of " + p.name);
        // NaN compares false with both bounds, so finiteness is asked for outright.
        if (!std::isfinite(*v) || *v < p.info.minValue || *v > p.info.maxValue)
            throw std::runtime_error(p.name + " takes values from " + shortNumber(p.info.minValue) + " to " +
                                     shortNumber(p.info.maxValue) + ", not \"" + valueText + "\"");
        setParameter(p.id, static_cast<float>(*v));
        return;
    }
    throw std::runtime_error("no parameter named \"" + assignment.substr(0, eq) + "\"");
}

}  // namespace host
