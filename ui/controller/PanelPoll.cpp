/*
 * Synchronises the panel with the unit at each call and reports whether a repaint is needed. It
 * compares the update generation, the audio activity, each control's parameter and the watched
 * parameters with the copies kept from the last call, and stores what differs. The caller has to
 * invoke it repeatedly, because activity is judged by how long ago the render count last moved.
 */
#include <chrono>
#include <cmath>
#include <cstdint>

#include "platform/AudioUnitHost.h"
#include "ui/controller/PanelController.h"
#include "ui/update/Generation.h"

namespace zam::ui {

namespace {

// The framework's private status property: render count and bypass flag.
constexpr AudioUnitPropertyID kStatusProperty = 64000;
// Audio counts as flowing while the render count moved within this window.
constexpr double kActiveWindowSeconds = 0.6;

// A steady clock keeps adjustments of the system time from distorting the activity window.
double monotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

bool PanelController::poll() {
    const int generation = update::generation().load();
    bool changed = generation != seenGeneration;
    seenGeneration = generation;

    // A unit that does not answer the status property counts as active.
    bool active = true;
    struct {
        std::uint32_t renderCount;
        std::uint32_t bypassed;
    } status{};
    UInt32 statusSize = sizeof status;
    if (au && AudioUnitGetProperty(au, kStatusProperty, kAudioUnitScope_Global, 0, &status, &statusSize) == noErr) {
        const double now = monotonicSeconds();
        // Any difference counts as movement, so a counter that wraps around still works.
        if (static_cast<int>(status.renderCount) != statusCount) {
            statusCount = static_cast<int>(status.renderCount);
            statusTime = now;
        }
        active = status.bypassed == 0 && now - statusTime < kActiveWindowSeconds;
    }
    if (active != audioActive) {
        audioActive = active;
        changed = true;
    }

    for (Control& c : controls) {
        AudioUnitParameterValue v = 0.0f;
        // A failed read keeps the last known value.
        if (AudioUnitGetParameter(au, c.param, kAudioUnitScope_Global, 0, &v) != noErr) continue;
        // Written this way so that a NaN counts as a change. The value is stored directly and not
        // through commit(), which would send the unit's own value back to the host.
        if (!(v == c.value)) {
            c.value = v;
            changed = true;
        }
    }
    for (auto& [param, stored] : watched) {
        AudioUnitParameterValue v = 0.0f;
        if (AudioUnitGetParameter(au, param, kAudioUnitScope_Global, 0, &v) != noErr) continue;
        // The stored value moves only past the tolerance, so slow drift is still noticed: from
        // 0.500, a reading of 0.506 is ignored and 0.512 triggers.
        if (std::abs(v - stored) > 0.01f) {
            stored = v;
            changed = true;
        }
    }

    // The callback comes first in the expression, so it runs even when a change was already found.
    if (onPoll) changed = onPoll(*this) || changed;
    return changed;
}

}  // namespace zam::ui
