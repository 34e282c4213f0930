/*
 * Paints the parts that move over the cached plate and reports when the preset name needs a fresh
 * frame. Both closures hold one State: the underlay records the switch key and the name it drew,
 * and the watch compares the current name with that record. The steps of the underlay run in paint
 * order, so a repainted plate must come before the name, pointers and needle.
 */
#include "panel/Painters.h"

#include <cairo.h>

#include <algorithm>
#include <string>

#include "panel/KnobPointers.h"
#include "panel/Needle.h"
#include "panel/StaticPainter.h"
#include "panel/Switches.h"
#include "platform/AudioUnitHost.h"
#include "platform/CoreFoundation.h"
#include "ui/drawing/Context.h"
#include "ui/drawing/Drawing.h"
#include "platform/CFText.h"

namespace velmora::panel {

namespace {

using zam::ui::PanelController;

// The unit's present preset, asked afresh every frame so a host's own preset shows too.
std::string presetName(AudioUnit au) {
    AUPreset present{-1, nullptr};
    UInt32 size = sizeof present;
    const OSStatus status =
        AudioUnitGetProperty(au, kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, &present, &size);
    if (status != noErr || !present.presetName) return "—";
    std::string name = zam::platform::utf8(present.presetName);
    // The property hands its caller a reference to the name, so it is released once the text is
    // copied.
    CFRelease(present.presetName);
    return name;
}

void drawNeedle(const PanelController& c, bool power) {
    // With POWER off the needle rests at a reading of 0, which the printed scale puts at 0.6 × 168
    // + 82.7 = 183.5.
    const float v = power && c.audioActive ? c.paramValue(kMeter) : 0.0f;
    const double x = needleX(v);
    cairo_t* cr = zam::ui::cg();
    zam::ui::SavedState saved;
    cairo_rectangle(cr, kNeedleClip.x, kNeedleClip.y, kNeedleClip.width, kNeedleClip.height);
    cairo_clip(cr);
    zam::ui::line({x + 1.6, kNeedleTop}, {x + 1.6, kNeedleBottom}, 1.8, zam::ui::rgb(0x2A1A08, 0.22));
    zam::ui::line({x, kNeedleTop}, {x, kNeedleBottom}, 1.7, zam::ui::rgb(power ? 0xC8221C : 0x6E1512, 1));
}

void underlay(PanelController& c, State& state) {
    const Switches s = switches(c);
    // staticKey starts at -1 while key() gives 0 to 7, so a new panel's first frame comes through
    // here too.
    if (s.key() != state.staticKey) {
        state.staticKey = s.key();
        // The cached layer shows the old switches: paint this frame's plate now, cache it next frame.
        c.staticImage = zam::ui::Image();
        drawStatic(c);
    }
    state.shownPreset = presetName(c.au);
    zam::ui::textFont(state.shownPreset.c_str(), "AvenirNext-DemiBold", {midX(kPreset), 18}, 10.5,
                      zam::ui::rgb(0xEDE3CF, 1), 1.2);
    for (int row = 0; row < kKnobCount; ++row) {
        if (kKnobs[row].trim && !c.drawerOpen) continue;
        drawKnobPointer(c, state, row, s);
    }
    drawNeedle(c, s.power);
}

}  // namespace

std::function<void(PanelController&)> makeUnderlay(std::shared_ptr<State> state) {
    return [state](PanelController& c) { underlay(c, *state); };
}

std::function<bool(PanelController&)> makePresetWatch(std::shared_ptr<State> state) {
    // Only compares: the answer stays true on later polls until the underlay has drawn the new
    // name.
    return [state](PanelController& c) { return presetName(c.au) != state->shownPreset; };
}

}  // namespace velmora::panel
