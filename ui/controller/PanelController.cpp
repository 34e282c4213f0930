/*
 * Holds the core of the editor model: writing parameters, reading them back and finding the
 * control under a point. User edits run through set(), which quantises the value, and commit(),
 * which stores it and notifies the host; gesture() brackets such edits. shown() and locked() are
 * shared by painting and hit testing, so a hidden or locked control takes no press.
 */
#include "ui/controller/PanelController.h"

#include <cmath>

#include "platform/AudioUnitHost.h"
#include "platform/ParameterListeners.h"
#include "ui/drawing/BundleResources.h"

namespace zam::ui {

// restoreScale() builds its settings key from id, so it can run only once the members are
// initialised.
PanelController::PanelController(AudioUnit unit, CGSize panelSize, std::string panelId)
    : au(unit), size(panelSize), id(std::move(panelId)) {
    registerBundleFonts();
    restoreScale();
}

// Expects a value that is already quantised. Setting an unchanged value returns early, so a drag
// that stays within one step sends the host nothing. The control's own copy is updated at once and
// does not wait for poll().
void PanelController::commit(Control& c, float v) {
    // A NaN on either side counts as a change.
    if (v == c.value) return;
    c.value = v;
    const AudioUnitParameter address{au, c.param, kAudioUnitScope_Global, 0};
    AUParameterSet(nullptr, nullptr, &address, v, 0);
}

void PanelController::set(Control& c, float v) { commit(c, quantise(c, v)); }

// Each begin needs a matching end for the same parameter, since hosts use the pair to treat the
// changes between them as one edit.
void PanelController::gesture(const Control& c, bool begin) {
    AudioUnitEvent event{};
    event.mEventType = begin ? kAudioUnitEvent_BeginParameterChangeGesture : kAudioUnitEvent_EndParameterChangeGesture;
    event.mArgument.mParameter = AudioUnitParameter{au, c.param, kAudioUnitScope_Global, 0};
    AUEventListenerNotify(nullptr, nullptr, &event);
}

// Makes a complete edit, gesture included, on the first control bound to the parameter. Without
// such a control nothing is sent.
void PanelController::setParamFromUI(std::uint32_t param, float v) {
    for (Control& c : controls) {
        if (c.param != param) continue;
        gesture(c, true);
        set(c, v);
        gesture(c, false);
        return;
    }
}

// With id "main", key("drawerOpen") gives "ZAMBRO.main.drawerOpen", so panels with different ids
// keep separate settings.
std::string PanelController::key(const char* name) const { return "ZAMBRO." + id + "." + name; }

// Prefers the cached copies, watched entries first, and asks the unit only for parameters found in
// neither list. A watched value is as fresh as the last poll(); a failed read counts as 0.
float PanelController::paramValue(std::uint32_t param) const {
    for (const auto& [watchedParam, value] : watched)
        if (watchedParam == param) return value;
    for (const Control& c : controls)
        if (c.param == param) return c.value;
    AudioUnitParameterValue value = 0.0f;
    if (AudioUnitGetParameter(au, param, kAudioUnitScope_Global, 0, &value) != noErr) return 0.0f;
    return value;
}

// A negative lockParam means the control can never be locked. Otherwise the other parameter acts
// as a switch, on from 0.5 upward.
bool PanelController::locked(const Control& c) const {
    return c.lockParam >= 0 && paramValue(static_cast<std::uint32_t>(c.lockParam)) >= 0.5f;
}

// A closed drawer hides its controls whatever their visible callback says; an empty callback means
// visible.
bool PanelController::shown(const Control& c) const {
    if (c.inDrawer && !drawerOpen) return false;
    return !c.visible || c.visible(*this);
}

// Returns the index of the first match in list order, or -1, so the order of controls decides
// between overlapping areas.
int PanelController::hit(CGPoint p) const {
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const Control& c = controls[i];
        if (!shown(c) || locked(c)) continue;
        const double dx = p.x - c.center.x, dy = p.y - c.center.y;
        const double d = std::hypot(dx, dy);
        const double s = c.radius > 0.0 ? c.radius : 1.0;
        bool inside = false;
        switch (c.kind) {
        case ControlKind::Knob:
        // The active area is a ring when innerRadius is above 0: a press nearer to the centre is
        // left to controls later in the list.
        case ControlKind::SteppedKnob: inside = d >= c.innerRadius && d <= c.radius + 6.0; break;
        case ControlKind::TrimPot: inside = d <= c.radius + 8.0; break;
        case ControlKind::Toggle: inside = std::abs(dx) <= 20.0 * s && std::abs(dy) <= 36.0 * s; break;
        case ControlKind::LedButton: inside = std::abs(dx) <= 20.0 * s && dy >= -13.0 * s && dy <= 26.0 * s; break;
        // The cut below the centre keeps presses on the caption, 12 points under the edge by
        // default, from turning the switch.
        case ControlKind::Selector: inside = d <= c.radius + 22.0 && dy <= c.radius + 4.0; break;
        case ControlKind::RadioRow: {
            const int n = itemCount(c);
            // Spacing must agree with radioIndex(), which picks the entry after this test has
            // accepted the press. Three horizontal entries at s = 1 and spacing 1 lie at -34, 0
            // and 34.
            const double step = s * (c.vertical ? 24.0 : 34.0 * c.spacing);
            for (int j = 0; j < n && !inside; ++j) {
                const double offset = (j - (n - 1) / 2.0) * step;
                const double x = c.center.x + (c.vertical ? 0.0 : offset);
                const double y = c.center.y + (c.vertical ? offset : 0.0);
                // Cells are narrower than the step, 30 of 34 points across and 22 of 24 down, so a
                // press in a gap hits nothing.
                inside = std::abs(p.x - x) <= 15.0 * s * c.spacing && std::abs(p.y - y) <= 11.0 * s;
            }
            break;
        }
        }
        if (inside) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace zam::ui
