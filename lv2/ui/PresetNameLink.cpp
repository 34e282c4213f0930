/*
 * Carries a preset name between two units by polling: each side's present name is compared with
 * the one last seen, and a changed one is set on the other side. The remembered names are read
 * back from the units after a write, so they hold what the units really report.
 */
#include "lv2/ui/PresetNameLink.h"

#include "client/HostUnit.h"
#include "platform/AudioUnitHost.h"
#include "platform/CoreFoundation.h"

namespace velmora::lv2 {

namespace {

// An empty result stands for a failed read as well as for a missing name.
std::string presentName(AudioUnit unit) {
    AUPreset preset{};
    UInt32 size = sizeof preset;
    if (AudioUnitGetProperty(unit, kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, &preset, &size) !=
            noErr ||
        !preset.presetName)
        return {};
    std::string name = velmora::client::cfText(preset.presetName);
    // Reading the property hands the caller a reference to the name, so it is released once
    // copied.
    CFRelease(preset.presetName);
    return name;
}

// By name alone, so that the unit keeps its values.
void nameOnly(AudioUnit unit, const std::string& name) {
    CFStringRef text = CFStringCreateWithCString(nullptr, name.c_str(), kCFStringEncodingUTF8);
    if (!text) return;
    // A negative number marks a preset that is not one of the factory's.
    const AUPreset preset{-1, text};
    AudioUnitSetProperty(unit, kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, &preset, sizeof preset);
    CFRelease(text);
}

}  // namespace

PresetNameLink::PresetNameLink(AudioUnit plugin, AudioUnit editor) : plugin_(plugin), editor_(editor) {
    pluginName_ = presentName(plugin_);
    if (!pluginName_.empty() && presentName(editor_) != pluginName_) nameOnly(editor_, pluginName_);
    editorName_ = presentName(editor_);
}

void PresetNameLink::sync() {
    const std::string plugin = presentName(plugin_);
    const std::string editor = presentName(editor_);
    // If both sides last showed A and now show B on the plug-in and C in the editor, this branch
    // runs alone and the editor gets B. An empty plug-in name is not carried, and leaves the turn
    // to the editor's side.
    if (plugin != pluginName_ && !plugin.empty()) {
        if (editor != plugin) nameOnly(editor_, plugin);
    } else if (editor != editorName_ && !editor.empty()) {
        if (plugin != editor) nameOnly(plugin_, editor);
    }
    // Without this second read a name just carried over would look like a fresh change on the next
    // call.
    pluginName_ = presentName(plugin_);
    editorName_ = presentName(editor_);
}

}  // namespace velmora::lv2
