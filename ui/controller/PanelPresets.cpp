/*
 * Lists, identifies and selects factory presets through the unit's properties, and offers them in
 * a popup menu. Two numberings meet here: the unit knows presets by presetNumber, while the panel
 * and its menu use the position in the list from factoryPresets(). The list is read afresh on each
 * use and not cached.
 */
#include "platform/AudioUnitHost.h"
#include "platform/CoreFoundation.h"
#include "ui/controller/PanelController.h"
#include "platform/CFText.h"

namespace zam::ui {

// Gives an empty list when the unit has no presets or the read fails.
std::vector<std::pair<int, std::string>> PanelController::factoryPresets() const {
    std::vector<std::pair<int, std::string>> list;
    CFArrayRef array = nullptr;
    UInt32 size = sizeof array;
    if (AudioUnitGetProperty(au, kAudioUnitProperty_FactoryPresets, kAudioUnitScope_Global, 0, &array, &size) !=
            noErr ||
        !array)
        return list;
    // The records belong to the unit; only the array is ours.
    const CFIndex count = CFArrayGetCount(array);
    for (CFIndex i = 0; i < count; ++i) {
        const auto* preset = static_cast<const AUPreset*>(CFArrayGetValueAtIndex(array, i));
        // Names are copied into the list, so they outlast the release of the array. A null record
        // is skipped, which moves later presets up by one position.
        if (preset) list.emplace_back(preset->presetNumber, zam::platform::utf8(preset->presetName));
    }
    CFRelease(array);
    return list;
}

// Translates the unit's preset number into a list position, or -1 when the read fails or no
// factory preset has that number.
int PanelController::currentPresetIndex() const {
    AUPreset present{-1, nullptr};
    UInt32 size = sizeof present;
    if (AudioUnitGetProperty(au, kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, &present, &size) != noErr)
        present.presetNumber = -1;
    // The unit hands the name over with a reference that the caller must release; the name itself
    // is not needed.
    if (present.presetName) CFRelease(present.presetName);
    const auto list = factoryPresets();
    int index = -1;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].first == present.presetNumber) index = static_cast<int>(i);
    return index;
}

void PanelController::selectPreset(int i) {
    const auto list = factoryPresets();
    if (list.empty()) return;
    const int n = static_cast<int>(list.size());
    // Wraps in both directions, so callers can step past either end: with five presets, -1 gives 4
    // and 5 gives 0. The added n is needed because the remainder of a negative number is negative
    // or zero.
    const auto& [number, name] = list[static_cast<std::size_t>(((i % n) + n) % n)];
    CFStringRef cfName = CFStringCreateWithCString(nullptr, name.c_str(), kCFStringEncodingUTF8);
    const AUPreset preset{number, cfName};
    AudioUnitSetProperty(au, kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, &preset, sizeof preset);
    // The name has to live until the property call returns, and CFRelease() must not be given
    // null.
    if (cfName) CFRelease(cfName);
    // The controls take the preset's values before the next frame.
    poll();
}

void PanelController::popupPresetMenu(CGRect r) {
    // The locked pointer keeps the view alive while its menu is open. Without a view there is
    // nowhere to show one.
    const std::shared_ptr<PanelView> shownIn = view.lock();
    if (!shownIn) return;
    const auto list = factoryPresets();
    std::vector<std::string> titles;
    titles.reserve(list.size());
    for (const auto& entry : list) titles.push_back(entry.second);
    const int current = currentPresetIndex();
    // The reverse of toPanel(): at scale 1.5 with a header of 40, a panel y of 10 becomes 75 in
    // the view.
    const CGRect inView{r.x * scale, (r.y + headerHeight) * scale, r.width * scale, r.height * scale};
    const int picked = shownIn->popUpMenu(titles, current, inView);
    // Picking the current preset again would reset edits made since it was chosen.
    if (picked >= 0 && picked != current) selectPreset(picked);
}

}  // namespace zam::ui
