/*
 * Saves a unit's state to a preset file, or loads such a file into a new unit and prints what it
 * holds. Both commands work on a HostUnit that they never initialize, since no audio is rendered.
 * What they print as the name is read back from the unit.
 */
#include "host/commands/PresetCommand.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "client/Bundle.h"
#include "client/HostUnit.h"
#include "client/Properties.h"
#include "host/unit/BundleSearch.h"
#include "host/presets/PresetFile.h"
#include "host/terminal/TerminalText.h"
#include "host/unit/UnitChoices.h"
#include "host/unit/UnitReport.h"
#include "host/unit/ValueText.h"
#include "platform/CoreFoundation.h"

namespace velmora::host {

using velmora::client::Bundle;
using velmora::client::check;
using velmora::client::fourCharText;
using velmora::client::HostUnit;
using velmora::client::ParameterDescription;
using velmora::client::setProperty;

namespace {

void nameState(HostUnit& unit, const std::string& name) {
    // Core Foundation returns null when the bytes are not valid UTF-8.
    const CFStringRef text = CFStringCreateWithCString(nullptr, name.c_str(), kCFStringEncodingUTF8);
    if (!text) throw std::runtime_error("--name is not UTF-8 text");
    // Negative numbers mark a user preset; zero and up are reserved for the unit's factory
    // presets.
    const AUPreset preset{-1, text};
    const OSStatus result =
        setProperty(unit.unit(), kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, preset);
    // Released before the result is checked, because check() may throw and the string would then
    // leak.
    CFRelease(text);
    check(result, "naming the preset");
}

}  // namespace

int runPresetSave(const PresetSaveOptions& o) {
    const Bundle bundle = openBundle(o.bundlePath);
    HostUnit unit(bundle);
    applyChoices(unit, o.preset, o.settings);
    // Comes after the choices, since selecting a factory preset also changes the present preset
    // and would replace the name.
    if (o.name) nameState(unit, *o.name);
    writePresetFile(o.file, copyState(unit));
    std::printf("%s: saved \"%s\"\n", o.file.c_str(), terminalText(presentPreset(unit.unit()).name).c_str());
    return 0;
}

int runPresetShow(const std::optional<std::string>& bundlePath, const std::string& file) {
    const Bundle bundle = openBundle(bundlePath);
    HostUnit unit(bundle);
    restorePresetFile(unit, file);

    const AudioComponentDescription& d = unit.description();
    std::printf("name:      %s\n", terminalText(presentPreset(unit.unit()).name).c_str());
    std::printf("component: %s %s %s (%s)\n", fourCharText(d.componentType).c_str(),
                fourCharText(d.componentSubType).c_str(), fourCharText(d.componentManufacturer).c_str(),
                bundle.name().c_str());
    std::vector<ParameterDescription> params = unit.parameters();
    // A meter is a reading, not part of a preset.
    std::erase_if(params, [](const ParameterDescription& p) {
        return (p.info.flags & kAudioUnitParameterFlag_MeterReadOnly) != 0;
    });
    // The longest name left after dropping the meters sets the column, counted in bytes as printf
    // pads it.
    int width = 0;
    for (const ParameterDescription& p : params) width = std::max(width, static_cast<int>(p.name.size()));
    for (const ParameterDescription& p : params)
        std::printf("  %-*s  %s\n", width, p.name.c_str(), valueText(p, unit.parameter(p.id)).c_str());
    return 0;
}

}  // namespace velmora::host
